#pragma once

#include <initializer_list>

// The sprite sheets a screen loads only for itself, named as the cell registry names them.
class ScreenSheets {
public:
    // Called as the screen goes: drops the sheets' textures and every texture no longer in use from the
    // texture cache. A sheet's frames stay usable while anything still shows them (a dialog still open
    // over the same sheet); then the frame cache lets the sheet and its texture go.
    static void drop(std::initializer_list<const char*> sheets);
};
