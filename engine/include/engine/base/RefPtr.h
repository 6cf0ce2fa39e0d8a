#pragma once

#include <utility>

#include "engine/base/Ref.h"

namespace engine {

// A kept reference to a Ref-counted object: retains on copy-in, releases on reset or destruction.
// Raw pointers stay what they are everywhere else: non-owning links (parent, delegate).
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object) {
        retainObject();
    }  // NOLINT: implicit from a raw pointer is the point
    RefPtr(const RefPtr& other) : object_(other.object_) { retainObject(); }
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : object_(other.get()) {  // NOLINT
        retainObject();
    }
    ~RefPtr() { releaseObject(); }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.object_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            releaseObject();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }

    // Keeps `object` (retaining it) and lets go of the previous one.
    void reset(T* object = nullptr) {
        if (object == object_) {
            return;
        }
        T* previous = object_;
        object_ = object;
        retainObject();
        if (previous) {
            previous->release();
        }
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    operator T*() const { return object_; }  // NOLINT: lets a kept reference be passed where a link is wanted

private:
    void retainObject() {
        if (object_) {
            object_->retain();
        }
    }
    void releaseObject() {
        if (object_) {
            object_->release();
            object_ = nullptr;
        }
    }

    T* object_ = nullptr;
};

}  // namespace engine
