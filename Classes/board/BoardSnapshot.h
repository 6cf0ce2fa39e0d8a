#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "board/CellSprite.h"
#include "board/ScoreSprite.h"
#include "engine/base/RefPtr.h"
#include "engine/data/Array.h"

// The board snapshot files: every registered cell with its step record ("cell_info_file.plist") and
// every score pop-up in flight ("scores_info_file.plist"), each entry enciphered with the file
// cipher. Reading checks the whole file before anything is used, because the files come from disk
// and may be damaged, truncated, from another key or edited.
class BoardSnapshot {
public:
    static const char* const kCellFileName;
    static const char* const kScoreFileName;
    // Cells on a board and score pop-ups a snapshot may hold.
    static constexpr int kMostCells = 100;
    static constexpr int kMostScores = 100;
    // Longest snapshot file read, in bytes: a full board with a long step history of every cell is
    // well under 1 MiB.
    static constexpr std::size_t kMostFileBytes = 4u << 20;

    // Writes `cells` (the registry, in order) to `path`, replacing the file; false when it cannot, and
    // the older file, out of date from then on, is removed.
    static bool writeCells(const engine::Array* cells, const std::string& path);
    // Writes the score pop-ups among the children of `boardLayer` to `path`, replacing the file, and
    // gives the progress the file's new stamp (VariableBank::scoresSnapshotStamp). When the file cannot
    // be written, the pop-ups pay their points at once instead, so that the progress saved next holds
    // them and the older file on disk, now out of date, is never restored. False in that case.
    static bool saveScores(engine::Node* boardLayer, const std::string& path);

    // Rebuilds the cells of the file at `path` in registry order. False, with the reason in `why`,
    // when the file is missing or unreadable, holds no cells, a value that cannot be trusted (colour,
    // place or state out of range, a step record that does not parse), more than 100 cells, or a gap
    // in their numbering.
    static bool readCells(const std::string& path, std::vector<engine::RefPtr<CellSprite>>& cells,
                          std::string& why);
    // Rebuilds the score pop-ups of the file at `path` that carry `stamp` (the progress's
    // scoresSnapshotStamp); others were paid before and are left out, with one log line. A missing file
    // holds none. False, with the reason in `why`, when the file is unreadable, holds more than 100
    // pop-ups or one that cannot be trusted.
    static bool readScores(const std::string& path, const std::string& stamp,
                           std::vector<engine::RefPtr<ScoreSprite>>& scores, std::string& why);
};
