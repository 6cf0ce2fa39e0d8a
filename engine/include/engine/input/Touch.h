#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger (or the mouse) on the screen, from its beginning to its end. Locations are in design
// points (origin bottom-left); "in view" locations are frame pixels (origin top-left).
class Touch : public Ref {
public:
    // A new touch for finger `id`; the dispatcher makes these (retained by whoever keeps it).
    static Touch* create(int id);

    int getID() const { return id_; }
    // Where the finger is now, where it was at the previous event and where it first went down.
    Point getLocation() const { return location_; }
    Point getPreviousLocation() const { return previousLocation_; }
    Point getStartLocation() const { return startLocation_; }
    // Movement since the previous event, in design points.
    Point getDelta() const { return location_ - previousLocation_; }
    Point getLocationInView() const { return locationInView_; }
    Point getPreviousLocationInView() const { return previousLocationInView_; }

    // Records a new position: `location` in design points, `locationInView` in frame pixels. The first
    // call also sets the start location.
    void setTouchInfo(const Point& location, const Point& locationInView);

private:
    explicit Touch(int id) : id_(id) {}

    int id_;
    bool started_ = false;
    Point location_;
    Point previousLocation_;
    Point startLocation_;
    Point locationInView_;
    Point previousLocationInView_;
};

}  // namespace engine
