#pragma once

#include <array>
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"
#include "state/EffectType.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The praise of a large pop: a glowing badge with the tier's word, and a fish of the tier's kind that swims
// across the board trailing bubbles while the badge's light turns. The sprites are children of the game
// screen at z 7, hidden between shows; the show only links to them.
class PraiseShow {
public:
    // What a praise tier plays and pays, besides what it shows.
    struct Reward {
        const char* sound;
        int coinCount;
        int coinValue;
    };
    static const Reward& rewardOf(EffectType type);

    // Adds the hidden badge (light, bubble ring, word) and the fish to `screen`, the badge 50 points below
    // `centre` and the fish 250 points left of it.
    void build(engine::Node* screen, const engine::Point& centre);
    // Shows the badge and sends the fish of `type` (EffectFish1 … EffectFish5) on its way; `finished` is
    // called when the light has turned (2 s, 3.3 s for the biggest praise).
    void start(EffectType type, std::function<void()> finished);
    // Hides the badge and parks it at the end of the fish's path.
    void finish();
    // One burst of bubbles behind the fish.
    void addBubbles();
    // A show is running.
    bool isShowing() const;

    // One frame of the praise waiting in the bank (its effect type): once its wait is over and no show
    // runs, it begins.
    void advance(float dt);
    // The praise of `type` begins: the show with its bubbles, its sound, and its coins flying to the coin
    // read-out (booked as the level's coins).
    void begin(EffectType type);
    // The show is over and the bank's praise with it.
    void end();
    // `count` coins of `value` fly from the badge to the coin read-out.
    void flyCoins(int count, int value);
    // A coin has reached the read-out: its value goes to the bank's coins to add, and it goes.
    static void coinArrived(engine::Node* coin);

    engine::Sprite* word() const { return text_; }

private:
    engine::Node* screen_ = nullptr;
    engine::Point centre_;
    engine::Point origin_;
    engine::Sprite* fish_ = nullptr;
    engine::Sprite* text_ = nullptr;
    engine::Sprite* lighter_ = nullptr;
    engine::Sprite* popo_ = nullptr;
    // The tier words, kept while the screen lives so that a show never finds its word missing.
    std::array<engine::RefPtr<engine::SpriteFrame>, 5> words_;
};
