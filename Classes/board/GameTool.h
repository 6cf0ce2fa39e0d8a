#pragma once

// The three tools of the game screen.
enum class GameTool {
    Bomb,
    ColourChange,
    Undo,
};
