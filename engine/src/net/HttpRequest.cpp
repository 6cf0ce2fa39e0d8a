/*
 * Creates autoreleased requests and keeps callback and target in step: setting or clearing the
 * callback drops the target.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

void HttpRequest::setResponseCallback(Completion completion) {
    completion_ = std::move(completion);
    target_.reset();
}

void HttpRequest::clearResponseCallback() {
    completion_ = nullptr;
    target_.reset();
}

}  // namespace engine
