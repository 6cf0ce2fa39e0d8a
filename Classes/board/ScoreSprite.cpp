/*
 * Flies a number to the score read-out with four velocities, in points per millisecond, that are
 * fixed at launch. Each update picks one by the remaining distance, and arrive pays the points
 * into the waiting counter, from which the read-out's count-up takes them. The save and restore
 * methods share one set of keys and carry the velocities along, so a restored pop-up continues its
 * flight without being launched again.
 */
#include "board/ScoreSprite.h"

#include <algorithm>

#include "board/SnapshotFields.h"
#include "board/VariableCell.h"
#include "engine/data/String.h"
#include "engine/text/LabelAtlas.h"
#include "state/VariableBank.h"

namespace {

// Speeds by distance to the read-out: the full speed far away, slower within 200 and 150 and 80 points.
constexpr float kSlowDistance = 200;
constexpr float kSlowerDistance = 150;
constexpr float kSlowestDistance = 80;
// Within this distance the points have arrived.
constexpr float kArrivalDistance = 3;

// A zero vector stays zero instead of being divided by its length, as when the start is the target
// itself.
engine::Point unit(const engine::Point& vector) {
    float length = vector.length();
    return length > 0 ? vector / length : engine::Point();
}

}  // namespace

ScoreSprite* ScoreSprite::create(bool isBonus) {
    auto* sprite = new ScoreSprite();
    sprite->isBonus = isBonus;
    if (!sprite->init()) {
        sprite->release();
        return nullptr;
    }
    // The caller gets a reference it does not own; a parent or a retain must keep the sprite
    // alive.
    sprite->autorelease();
    return sprite;
}

void ScoreSprite::setThisScore(int points, const engine::Point& start) {
    setPosition(start);
    engine::Point target = VariableCell::sharedBank()->getScorePosition();
    engine::Point toTarget = target - start;
    // At full speed the whole way would take 0.25 s.
    vSpeed = toTarget / 1000 * 4;
    // The last two speeds use the bare direction, so they do not depend on how far away the flight
    // began. From 500 points away the speeds are 2, 1, 0.2 and 0.08 points per millisecond.
    engine::Point direction = unit(vSpeed);
    score = points;
    vSpeedHalf = vSpeed / 2;
    vSpeedThird = direction * 0.2f;
    vSpeedQ = direction * 0.08f;
    alpha = 1;
    flightScale = 1;
    oriDistance = start.distance(target);
    addFontText();
}

std::string ScoreSprite::digitsFile() {
    return VariableCell::sharedBank()->getPngFile("number4");
}

void ScoreSprite::addFontText() {
    // Removes an earlier label, so setting or restoring a score again does not show two numbers.
    removeAllChildren();
    std::string text = engine::String::createWithFormat("%d", score)->getString();
    engine::LabelAtlas* label = engine::LabelAtlas::create(text, digitsFile(), 15, 18, '.');
    // Without a label the pop-up still flies and pays its points, only unseen.
    if (label) {
        label->setAnchorPoint(engine::Point(0.5f, 0.5f));
        addChild(label);
    }
}

void ScoreSprite::update(float dt) {
    engine::Point target = VariableCell::sharedBank()->getScorePosition();
    float distance = getPosition().distance(target);
    const engine::Point* speed = &vSpeed;
    // Nearest band first: a distance of 70 would pass all three tests.
    if (distance < kSlowestDistance) {
        speed = &vSpeedQ;
    } else if (distance < kSlowerDistance) {
        speed = &vSpeedThird;
    } else if (distance < kSlowDistance) {
        speed = &vSpeedHalf;
    }
    // `distance` still holds the value from before this move, so coming within the arrival radius
    // counts on the next update. At the slowest speed a 16 ms frame covers about 1.3 points, too
    // little to jump over that radius.
    setPosition(getPosition() + *speed * (dt * 1000));
    if (distance < kSlowDistance) {
        // Falls from 1 at 200 points to 0 at the target: 150 away gives 0.75, and 40 away gives
        // 0.2, which the floors below turn into a scale of 0.5 and an alpha of 0.3.
        alpha = 1 - (kSlowDistance - distance) / kSlowDistance;
    }
    // Tested after the move, so a long frame that leaps over the arrival radius still pays. A
    // pop-up that starts above the read-out arrives on its first update.
    if (getPositionY() > target.y) {
        // It has passed the read-out: count it as arrived.
        distance = 0;
    }
    flightScale = std::max(alpha, 0.5f);
    alpha = std::max(alpha, 0.3f);
    if (distance < kArrivalDistance) {
        arrive();
    }
}

void ScoreSprite::arrive() {
    VariableBank* bank = VariableBank::sharedBank();
    bank->addScoreWillAdd(score);
    if (isBonus) {
        bank->setIsBonusAdded(false);
    }
    bank->setScoresSnapshotStamp(VariableBank::kPaidStamp);
    // Comes after the payment, since leaving the parent may destroy this sprite.
    removeFromParent();
}

// The keys must match those in resetInfoFromDictionary. That method does not read isBonus, which
// is fixed when the sprite is created.
engine::Dictionary* ScoreSprite::saveInfoToDictionary() const {
    engine::Dictionary* fields = engine::Dictionary::create();
    SnapshotFields::putInteger(fields, "score", score);
    SnapshotFields::putReal(fields, "alpha", alpha);
    SnapshotFields::putBoolean(fields, "isBonus", isBonus);
    SnapshotFields::putReal(fields, "scale", flightScale);
    SnapshotFields::putReal(fields, "oriDistance", oriDistance);
    SnapshotFields::putReal(fields, "vSpeedX", vSpeed.x);
    SnapshotFields::putReal(fields, "vSpeedY", vSpeed.y);
    SnapshotFields::putReal(fields, "vSpeedHalfX", vSpeedHalf.x);
    SnapshotFields::putReal(fields, "vSpeedHalfY", vSpeedHalf.y);
    SnapshotFields::putReal(fields, "vSpeedThirdX", vSpeedThird.x);
    SnapshotFields::putReal(fields, "vSpeedThirdY", vSpeedThird.y);
    SnapshotFields::putReal(fields, "vSpeedQX", vSpeedQ.x);
    SnapshotFields::putReal(fields, "vSpeedQY", vSpeedQ.y);
    SnapshotFields::putReal(fields, "positionX", getPositionX());
    SnapshotFields::putReal(fields, "positionY", getPositionY());
    return fields;
}

bool ScoreSprite::resetInfoFromDictionary(engine::Dictionary* info, std::string* reason) {
    // Everything is read into locals and stored only after the check, so a bad snapshot leaves the
    // pop-up as it was.
    SnapshotFields fields(info);
    int points = fields.integer("score", -1000000, 1000000);
    float closeness = fields.real("alpha");
    float size = fields.real("scale");
    float distance = fields.real("oriDistance");
    engine::Point speed(fields.real("vSpeedX"), fields.real("vSpeedY"));
    engine::Point half(fields.real("vSpeedHalfX"), fields.real("vSpeedHalfY"));
    engine::Point third(fields.real("vSpeedThirdX"), fields.real("vSpeedThirdY"));
    engine::Point quarter(fields.real("vSpeedQX"), fields.real("vSpeedQY"));
    engine::Point position(fields.real("positionX"), fields.real("positionY"));
    if (!fields.ok()) {
        if (reason) {
            *reason = fields.failure();
        }
        return false;
    }
    score = points;
    alpha = closeness;
    flightScale = size;
    oriDistance = distance;
    vSpeed = speed;
    vSpeedHalf = half;
    vSpeedThird = third;
    vSpeedQ = quarter;
    setPosition(position);
    addFontText();
    return true;
}
