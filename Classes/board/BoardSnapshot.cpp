#include "board/BoardSnapshot.h"

#include <cstdio>
#include <random>

#include "Common/CommonFunction.h"
#include "engine/base/Log.h"
#include "engine/data/Dictionary.h"
#include "engine/data/PropertyList.h"
#include "engine/data/String.h"
#include "engine/files/FileUtils.h"
#include "state/VariableBank.h"

const char* const BoardSnapshot::kCellFileName = "cell_info_file.plist";
const char* const BoardSnapshot::kScoreFileName = "scores_info_file.plist";

namespace {

constexpr int kBoardRows = 10;
constexpr int kBoardColumns = 10;

// The key under which each pop-up carries the stamp of its file; readers that do not know it skip it.
constexpr const char* kStampKey = "stamp";

// A stamp no earlier snapshot has had: 64 random bits as hex. It does not draw from the game's own
// generator, so a save never changes what the board deals next.
std::string newStamp() {
    std::random_device device;
    const unsigned long long bits = (static_cast<unsigned long long>(device()) << 32) ^ device();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", bits);
    return text;
}

std::string numbered(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

// The root dictionary of the file at `path`, or nothing when it cannot be read as one.
engine::RefPtr<engine::Dictionary> readRoot(const std::string& path) {
    engine::RefPtr<engine::Ref> root = engine::PropertyList::readFile(path, BoardSnapshot::kMostFileBytes);
    return engine::RefPtr<engine::Dictionary>(dynamic_cast<engine::Dictionary*>(root.get()));
}

// A step record as it must be: keys "step_<oriRow>_<oriCol>_<step>" of this cell, values
// "<row>_<column>_<colour>" on the board (or -1_-1 for a cell that popped in that step).
bool stepsAreSound(const engine::Dictionary* steps, const CellSprite* cell, std::string& why) {
    std::string prefix =
        "step_" + std::to_string(cell->getOriRow()) + "_" + std::to_string(cell->getOriCol()) + "_";
    for (const engine::Dictionary::Entry& entry : *steps) {
        const auto* value = dynamic_cast<const engine::String*>(entry.value.get());
        int step = 0;
        int row = 0;
        int column = 0;
        int colour = 0;
        char tail = 0;
        bool keyOk = entry.key.compare(0, prefix.size(), prefix) == 0 &&
                     std::sscanf(entry.key.c_str() + prefix.size(), "%d%c", &step, &tail) == 1 && step >= 0;
        bool valueOk =
            value && std::sscanf(value->getCString(), "%d_%d_%d%c", &row, &column, &colour, &tail) == 3;
        bool popped = row == -1 && column == -1;
        bool onBoard = row >= 0 && row < kBoardRows && column >= 0 && column < kBoardColumns;
        if (!keyOk || !valueOk || !(popped || onBoard) || colour < 0 || colour >= kCellColourCount) {
            why = "step record \"" + entry.key.substr(0, 40) + "\" does not parse";
            return false;
        }
    }
    return true;
}

// Every key is "cellsprite_<i>" or "steps_<i>" of a cell that was read: entries past a gap in the
// numbering would otherwise be lost or misplaced.
bool keysAreNumbered(const engine::Dictionary* root, int cellCount, std::string& why) {
    for (const engine::Dictionary::Entry& entry : *root) {
        int index = -1;
        char tail = 0;
        bool isNumbered = std::sscanf(entry.key.c_str(), "cellsprite_%d%c", &index, &tail) == 1 ||
                          std::sscanf(entry.key.c_str(), "steps_%d%c", &index, &tail) == 1;
        if (!isNumbered || index < 0 || index >= cellCount) {
            why = "unexpected entry \"" + entry.key.substr(0, 40) + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

bool BoardSnapshot::writeCells(const engine::Array* cells, const std::string& path) {
    engine::Dictionary* root = engine::Dictionary::create();
    int index = 0;
    for (engine::Ref* object : *cells) {
        auto* cell = static_cast<CellSprite*>(object);
        root->setObject(CommonFunction::encryptDictionary(cell->saveInfoToDictionary()),
                        numbered("cellsprite_", index));
        root->setObject(CommonFunction::encryptDictionary(cell->getStepsInfo()), numbered("steps_", index));
        ++index;
    }
    if (root->writeToFile(path)) {
        return true;
    }
    // The older board on disk no longer matches the progress saved next: continuing from it would pop
    // and pay its cells again. Without it the level starts afresh and keeps what was banked.
    if (engine::FileUtils::getInstance()->removeFile(path)) {
        engine::log("board snapshot %s not written: the older one is removed", kCellFileName);
    }
    return false;
}

bool BoardSnapshot::saveScores(engine::Node* boardLayer, const std::string& path) {
    const std::string stamp = newStamp();
    engine::Dictionary* root = engine::Dictionary::create();
    std::vector<engine::RefPtr<ScoreSprite>> inFlight;
    for (const engine::RefPtr<engine::Node>& child : boardLayer->getChildren()) {
        if (auto* score = dynamic_cast<ScoreSprite*>(child.get())) {
            engine::Dictionary* fields = score->saveInfoToDictionary();
            fields->setObject(engine::String::create(stamp), kStampKey);
            root->setObject(CommonFunction::encryptDictionary(fields),
                            numbered("score_", static_cast<int>(inFlight.size())));
            inFlight.push_back(score);
        }
    }
    VariableBank* bank = VariableBank::sharedBank();
    if (root->writeToFile(path)) {
        bank->setScoresSnapshotStamp(stamp);
        return true;
    }
    for (const engine::RefPtr<ScoreSprite>& score : inFlight) {
        score->arrive();
    }
    // Also with nothing in flight: the file on disk may hold pop-ups that have paid since it was written.
    bank->setScoresSnapshotStamp(VariableBank::kPaidStamp);
    engine::log("board snapshot %s not written: %zu score pop-up(s) in flight pay at once", kScoreFileName,
                inFlight.size());
    return false;
}

bool BoardSnapshot::readCells(const std::string& path, std::vector<engine::RefPtr<CellSprite>>& cells,
                              std::string& why) {
    cells.clear();
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        why = "the file is missing";
        return false;
    }
    engine::RefPtr<engine::Dictionary> root = readRoot(path);
    if (!root) {
        why = "the file is not a readable property list";
        return false;
    }
    if (root->count() > 2 * kMostCells) {
        why = "more than 100 cells";
        return false;
    }
    for (int index = 0; index < kMostCells; ++index) {
        std::string key = numbered("cellsprite_", index);
        engine::Ref* entry = root->objectForKey(key);
        auto* sealed = dynamic_cast<engine::Dictionary*>(entry);
        if (!sealed) {
            if (entry) {
                why = key + " is not a dictionary";
                return false;
            }
            break;
        }
        CellSprite* cell = CellSprite::create(CellYellow);
        std::string reason;
        if (!cell || !cell->resetInfoFromDictionary(CommonFunction::decryptDictionary(sealed), &reason)) {
            why = key + ": " + reason;
            return false;
        }
        if (cell->getOriRow() * kBoardColumns + cell->getOriCol() != index) {
            why = key + " was made for another place";
            return false;
        }
        // A copy of the record, so the cell owns a dictionary of its own.
        auto* sealedSteps = dynamic_cast<engine::Dictionary*>(root->objectForKey(numbered("steps_", index)));
        engine::Dictionary* steps = engine::Dictionary::create();
        for (const engine::Dictionary::Entry& step : *CommonFunction::decryptDictionary(sealedSteps)) {
            steps->setObject(step.value.get(), step.key);
        }
        if (!stepsAreSound(steps, cell, reason)) {
            why = key + ": " + reason;
            return false;
        }
        cell->setStepsInfo(steps);
        cells.push_back(cell);
    }
    if (!keysAreNumbered(root, static_cast<int>(cells.size()), why)) {
        return false;
    }
    if (cells.empty()) {
        why = "it holds no cells";
        return false;
    }
    return true;
}

bool BoardSnapshot::readScores(const std::string& path, const std::string& stamp,
                               std::vector<engine::RefPtr<ScoreSprite>>& scores, std::string& why) {
    scores.clear();
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        return true;
    }
    engine::RefPtr<engine::Dictionary> root = readRoot(path);
    if (!root) {
        why = "the file is not a readable property list";
        return false;
    }
    if (root->count() > static_cast<std::size_t>(kMostScores)) {
        why = "more than 100 score pop-ups";
        return false;
    }
    int alreadyPaid = 0;
    for (const engine::Dictionary::Entry& entry : *root) {
        auto* sealed = dynamic_cast<engine::Dictionary*>(entry.value.get());
        if (!sealed) {
            why = "\"" + entry.key.substr(0, 40) + "\" is not a dictionary";
            return false;
        }
        engine::Dictionary* fields = CommonFunction::decryptDictionary(sealed);
        if (fields->valueForKey(kStampKey)->getString() != stamp) {
            ++alreadyPaid;
            continue;
        }
        ScoreSprite* score = ScoreSprite::create(fields->valueForKey("isBonus")->boolValue());
        std::string reason;
        if (!score || !score->resetInfoFromDictionary(fields, &reason)) {
            why = "\"" + entry.key.substr(0, 40) + "\": " + reason;
            return false;
        }
        scores.push_back(score);
    }
    if (alreadyPaid > 0) {
        engine::log("board snapshot %s: %d score pop-up(s) paid before it was last replaced are not restored",
                    kScoreFileName, alreadyPaid);
    }
    return true;
}
