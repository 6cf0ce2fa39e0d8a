/*
 * An ordered list of reference-counted objects that never holds null. Positions out of range are
 * tolerated: reads give null, removals do nothing and insertions go to the end.
 */
#include "engine/data/Array.h"

#include <algorithm>

namespace engine {

Array* Array::create() {
    // The pool releases the new array at its next drain, so whoever wants to keep it must hold a
    // reference of their own by then.
    return static_cast<Array*>((new Array)->autorelease());
}

void Array::addObject(Ref* object) {
    if (object) {
        objects_.emplace_back(object);
    }
}

void Array::insertObject(Ref* object, std::size_t index) {
    if (object) {
        // An index past the end is clamped: 9 in an array of three inserts at 3, which appends.
        objects_.emplace(objects_.begin() + static_cast<std::ptrdiff_t>(std::min(index, objects_.size())),
                         object);
    }
}

Ref* Array::objectAtIndex(std::size_t index) const {
    return index < objects_.size() ? objects_[index].get() : nullptr;
}

Ref* Array::lastObject() const {
    return objects_.empty() ? nullptr : objects_.back().get();
}

std::size_t Array::indexOfObject(const Ref* object) const {
    // Compares addresses, not contents, and finds the first match. An absent object gives the
    // element count, not a negative value.
    const auto found = std::find_if(objects_.begin(), objects_.end(),
                                    [object](const RefPtr<Ref>& element) { return element.get() == object; });
    return static_cast<std::size_t>(found - objects_.begin());
}

void Array::removeObjectAtIndex(std::size_t index) {
    if (index < objects_.size()) {
        objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void Array::removeObject(const Ref* object) {
    // For an absent object the index equals the count, which removeObjectAtIndex() ignores. Of
    // several equal entries only the first goes.
    removeObjectAtIndex(indexOfObject(object));
}

}  // namespace engine
