#pragma once

#include <vector>

namespace engine {

class KeypadDelegate;
class Ref;

// Hands the back and menu keys to every registered delegate, in the order they registered.
// A delegate removed during a key's delivery receives nothing more; one added takes part from the
// next key. Delegates that are engine objects are retained while registered. Main thread only.
class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // Registers `delegate`; registering it twice does nothing.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;

    // Delivers the back key (or the menu key) to every delegate.
    void dispatchBack();
    void dispatchMenu();

private:
    struct Entry {
        KeypadDelegate* delegate;
        Ref* object;  // retained, or null
        bool removed;
    };
    template <typename Call>
    void dispatch(Call call);
    void purgeRemoved();

    std::vector<Entry> entries_;
    int dispatchDepth_ = 0;
};

}  // namespace engine
