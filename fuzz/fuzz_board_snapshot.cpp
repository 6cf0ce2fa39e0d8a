// The board snapshot: the input is the plain form of a snapshot file (a property list whose entries
// are the cells' or pop-ups' field dictionaries), enciphered entry by entry as the game writes it, or,
// when its first byte is odd, the raw file as it lies on disk. Both files are read from it.
#include <vector>

#include "Common/CommonFunction.h"
#include "FuzzSupport.h"
#include "board/BoardSnapshot.h"
#include "engine/data/Dictionary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string file;
    const auto sealEachEntry = [](engine::Dictionary* plain) {
        engine::Dictionary* sealed = engine::Dictionary::create();
        for (const engine::Dictionary::Entry& entry : *plain) {
            if (auto* fields = dynamic_cast<engine::Dictionary*>(entry.value.get())) {
                sealed->setObject(CommonFunction::encryptDictionary(fields), entry.key);
            } else {
                sealed->setObject(entry.value.get(), entry.key);
            }
        }
        return sealed;
    };
    if (!fuzzsupport::fileFromInput(data, size, sealEachEntry, file)) {
        fuzzsupport::finishInput();
        return 0;
    }
    const std::string path = fuzzsupport::scratchDirectory() + "snapshot.plist";
    fuzzsupport::writeScratchFile("snapshot.plist", file);
    {
        std::vector<engine::RefPtr<CellSprite>> cells;
        std::vector<engine::RefPtr<ScoreSprite>> scores;
        std::string why;
        BoardSnapshot::readCells(path, cells, why);
        BoardSnapshot::readScores(path, "", scores, why);
        for (const engine::RefPtr<ScoreSprite>& score : scores) {
            score->update(1.0f / 60);
        }
    }
    fuzzsupport::finishInput();
    return 0;
}
