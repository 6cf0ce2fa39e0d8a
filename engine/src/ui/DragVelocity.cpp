/*
 * Estimates the speed of a drag as a running average of its moves, timed by frame count rather
 * than by a clock. Call start() first, record() on each move and atRelease() at the end, which
 * gives zero after a long enough rest.
 */
#include "engine/ui/DragVelocity.h"

#include "engine/scene/Director.h"

namespace engine {

namespace {
// Weight of the newest move against the ones before.
constexpr float kNewestWeight = 0.6f;
}  // namespace

void DragVelocity::start(const Point& location) {
    last_ = location;
    lastTime_ = now();
    velocity_ = Point();
}

void DragVelocity::record(const Point& location) {
    const double time = now();
    const auto seconds = static_cast<float>(time - lastTime_);
    // Moves within one frame have no time between them; last_ is left alone, so their distance
    // counts in the next frame.
    if (seconds > 0) {
        // With an old speed of 100 and a move of 20 in 0.1 s, this gives 100 * 0.4 + 20 * 6 = 160.
        velocity_ = velocity_ * (1 - kNewestWeight) + (location - last_) * (kNewestWeight / seconds);
        last_ = location;
        lastTime_ = time;
    }
}

Point DragVelocity::atRelease() const {
    return now() - lastTime_ > kRestSeconds ? Point() : velocity_;
}

double DragVelocity::now() {
    const Director* director = Director::getInstance();
    return static_cast<double>(director->getTotalFrames()) * director->getAnimationInterval();
}

}  // namespace engine
