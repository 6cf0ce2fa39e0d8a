#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function with the target node once when it runs.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);

    void update(float progress) override;

private:
    CallFuncN() = default;

    std::function<void(Node*)> function_;
};

}  // namespace engine
