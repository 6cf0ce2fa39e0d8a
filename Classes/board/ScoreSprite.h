#pragma once

#include <string>

#include "engine/data/Dictionary.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"  // Sprite.h keeps a RefPtr<Texture2D> without including it

// Points in flight: a popped cell's score (or the end-of-level bonus) flying from the board to the score
// read-out. It darts most of the way and slows down near the read-out; on arrival it hands its points to the
// score count-up (VariableBank scoreWillAdd) and removes itself.
class ScoreSprite : public engine::Sprite {
public:
    // A new pop-up; `isBonus` marks the end-of-level bonus, whose arrival lets the level end.
    static ScoreSprite* create(bool isBonus);
    // The character-map picture of the digits.
    static std::string digitsFile();

    // Places the pop-up at `start` (board coordinates), aims it at the score read-out and shows `points`.
    void setThisScore(int points, const engine::Point& start);
    // Builds the digit label showing the score.
    void addFontText();
    // Marks the pop-up of the cell made for row 5, column 5 (it changes nothing on screen).
    void setTen() { isTen = true; }
    // One step of the flight; dt in seconds.
    void update(float dt) override;
    // Hands the points over and removes the pop-up, as its arrival does. The score snapshot on disk
    // then no longer matches the progress (VariableBank::scoresSnapshotStamp).
    void arrive();

    int getScore() const { return score; }
    bool getIsBonus() const { return isBonus; }
    bool getIsTen() const { return isTen; }

    // The pop-up's fields as texts under their snapshot keys (a new autoreleased dictionary).
    engine::Dictionary* saveInfoToDictionary() const;
    // Restores the fields from a snapshot dictionary and builds the label; false (nothing shown) when a value
    // cannot be trusted, with the reason in `reason`.
    bool resetInfoFromDictionary(engine::Dictionary* info, std::string* reason = nullptr);

protected:
    ScoreSprite() = default;

private:
    int score = 0;
    // Closeness to the read-out and the matching size factor: kept for the snapshot, shown nowhere.
    float alpha = 1;
    bool isBonus = false;
    bool isTen = false;
    engine::Point vSpeed;
    engine::Point vSpeedHalf;
    engine::Point vSpeedThird;
    engine::Point vSpeedQ;
    float flightScale = 1;
    float oriDistance = 0;
};
