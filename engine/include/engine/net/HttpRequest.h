#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP request: URL, a tag the completion can tell requests apart by, and the completion.
// Build it on the main thread and hand it to HttpClient::send().
class HttpRequest : public Ref {
public:
    enum class Type { Get };
    using Completion = std::function<void(HttpClient* client, HttpResponse* response)>;

    // A new GET request with no URL, tag or completion, owned by the autorelease pool.
    static HttpRequest* create();

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    // Calls `completion` on the main thread when the request ends. A plain function keeps nothing
    // alive: whatever it captures must outlive the request (prefer the target form below).
    void setResponseCallback(Completion completion);
    // Calls `target->method(client, response)` on the main thread when the request ends. The request
    // keeps a reference on `target` until then, so the target cannot be destroyed before its
    // completion runs, even when everyone else lets go of it.
    template <typename T>
    void setResponseCallback(T* target, void (T::*method)(HttpClient*, HttpResponse*)) {
        target_ = target;
        completion_ = [target, method](HttpClient* client, HttpResponse* response) {
            (target->*method)(client, response);
        };
    }
    // The object kept alive for the completion, or nothing.
    Ref* getTarget() const { return target_.get(); }
    const Completion& getCompletion() const { return completion_; }
    // Drops the completion and the reference on its target (after delivery).
    void clearResponseCallback();

private:
    HttpRequest() = default;

    std::string url_;
    std::string tag_;
    Type type_ = Type::Get;
    Completion completion_;
    RefPtr<Ref> target_;
};

}  // namespace engine
