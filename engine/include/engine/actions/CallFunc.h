#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function once when it runs (in a sequence: when its turn comes).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

    void update(float progress) override;

private:
    CallFunc() = default;

    std::function<void()> function_;
};

}  // namespace engine
