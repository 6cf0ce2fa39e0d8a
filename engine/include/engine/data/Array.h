#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// An ordered list of Ref objects; the array holds a reference on each element.
// Iterate with `for (Ref* object : *array)`; do not add or remove elements while iterating.
class Array : public Ref {
public:
    using Storage = std::vector<RefPtr<Ref>>;

    // An empty array. Never returns nullptr.
    static Array* create();

    // Appends `object` (retained). A null object is ignored.
    void addObject(Ref* object);
    // Inserts `object` before position `index` (at the end when `index` is past it). Null is ignored.
    void insertObject(Ref* object, std::size_t index);
    // The element at `index`, or nullptr when `index` is out of range.
    Ref* objectAtIndex(std::size_t index) const;
    // The last element, or nullptr when the array is empty.
    Ref* lastObject() const;
    std::size_t count() const { return objects_.size(); }
    // Position of the first occurrence of `object`, or count() when it is not there.
    std::size_t indexOfObject(const Ref* object) const;
    bool containsObject(const Ref* object) const { return indexOfObject(object) < count(); }

    // Removes the element at `index`; an index out of range is ignored.
    void removeObjectAtIndex(std::size_t index);
    // Removes the first occurrence of `object`, if any.
    void removeObject(const Ref* object);
    void removeAllObjects() { objects_.clear(); }

    Storage::const_iterator begin() const { return objects_.begin(); }
    Storage::const_iterator end() const { return objects_.end(); }

private:
    Array() = default;

    Storage objects_;
};

}  // namespace engine
