#pragma once

// What the cells ask of the screen they are shown on: the particles of a pop and the bonus read-out's
// reaction when an end-of-level cell takes its share. The game screen implements it; cells know nothing
// of the screen beyond it.
class BoardEffects {
public:
    virtual ~BoardEffects() = default;
    // Pop particles at (x, y) of the board layer.
    virtual void popParticlesAt(float x, float y) = 0;
    // An end-of-level cell has just taken its share off the bonus.
    virtual void bonusShareTaken() = 0;
};
