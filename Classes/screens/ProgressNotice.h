#pragma once

// Tells the player once a run, in a strip across the foot of the menu or the game, when the progress
// cannot be saved (a full or read-only disk) or the saved progress cannot be read (so this run saves
// nothing over it). Losing progress without a word would be worse than the interruption. The strip
// takes no touches and fades by itself. Main thread only.
class ProgressNotice {
public:
    // Scene child tag and z-order of the strip: above every dialog.
    static constexpr int kTag = 90;
    static constexpr int kZOrder = 1000;
    // Seconds the strip stays up, fades included.
    static constexpr float kShownSeconds = 5.0f;

    // Shows the strip over the running menu or game screen when the bank reports a trouble with the
    // progress and none has been shown in this run; does nothing on other screens (the splash).
    static void showIfNeeded();
    // Tests only: the next trouble is shown again.
    static void resetForTesting();
};
