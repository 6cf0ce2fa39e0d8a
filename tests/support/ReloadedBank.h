#pragma once

class VariableBank;

// A game-state bank created afresh and loaded from the progress files in the writable directory: what
// the next launch would read. The previous shared bank is destroyed.
VariableBank* reloadedBank();
