/*
 * Destroys the shared bank before loading, so no in-memory state survives.
 */
#include "support/ReloadedBank.h"

#include "state/VariableBank.h"

VariableBank* reloadedBank() {
    VariableBank::destroyBank();
    VariableBank* bank = VariableBank::sharedBank();
    bank->resetInfoFromFile();
    return bank;
}
