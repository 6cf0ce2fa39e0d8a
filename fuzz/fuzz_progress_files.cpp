// The progress files as the game loads them: the input is the plain (deciphered) variable file as a
// property list, enciphered as the game writes it, or, when its first byte is odd, the raw file as it
// lies on disk. The loaded values then go through the level rules and the bank's arithmetic, where an
// unchecked number would overflow. (Saving is left out: its syncs would make the fuzzer crawl.)
#include "Common/CommonFunction.h"
#include "FuzzSupport.h"
#include "state/VariableBank.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string file;
    if (!fuzzsupport::fileFromInput(data, size, CommonFunction::encryptDictionary, file)) {
        fuzzsupport::finishInput();
        return 0;
    }
    for (const char* name : {VariableBank::kVariableFileName, VariableBank::kLevelScoreFileName,
                             VariableBank::kLevelStarsFileName}) {
        fuzzsupport::writeScratchFile(name, file);
    }
    VariableBank::destroyBank();
    VariableBank* bank = VariableBank::sharedBank();
    bank->resetInfoFromFile();
    bank->resetLevelTargetScore();
    bank->setLevelSameReplaceRateWithLevel();
    bank->getBestScoreInLevel(0);
    bank->getBestStarsInLevel(bank->getMaxLevel());
    bank->goNextLevel();
    bank->payCoins(bank->getCoins());
    bank->addScore(bank->getScoreWillAdd());
    bank->minusBonus(bank->getBonus());
    bank->addScoreLevel(bank->getScoreLevel());
    VariableBank::destroyBank();
    fuzzsupport::finishInput();
    return 0;
}
