#pragma once

// The praise of a large pop waiting to be shown; EffectFishN plays the frames "fishN_%d.png".
enum EffectType {
    EffectFish1 = 0,
    EffectFish2 = 1,
    EffectFish3 = 2,
    EffectFish4 = 3,
    EffectFish5 = 4,
    EffectNone = 5,
};
