#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Calls a function with an object once when it runs; the object is retained until the action goes.
class CallFuncO : public ActionInstant {
public:
    static CallFuncO* create(std::function<void(Ref*)> function, Ref* object);

    void update(float progress) override;

private:
    CallFuncO() = default;

    std::function<void(Ref*)> function_;
    RefPtr<Ref> object_;
};

}  // namespace engine
