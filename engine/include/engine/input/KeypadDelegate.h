#pragma once

namespace engine {

// Receives the device's back and menu keys from the KeypadDispatcher.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;

    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace engine
