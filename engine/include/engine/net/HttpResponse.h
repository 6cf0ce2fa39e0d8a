#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/net/HttpRequest.h"

namespace engine {

// The outcome of one HttpRequest, handed to its completion on the main thread.
class HttpResponse : public Ref {
public:
    // A response to `request` (kept), owned by the autorelease pool.
    static HttpResponse* create(HttpRequest* request);

    // True when the transfer finished and the server answered with a 2xx status.
    bool isSucceed() const { return succeeded_; }
    // The HTTP status code, or 0 when no answer came (refused, timed out, bad URL).
    long getResponseCode() const { return responseCode_; }
    // The body bytes as received (possibly empty; never null).
    const std::vector<char>* getResponseData() const { return &body_; }
    // Why the request failed, in words; empty on success.
    const std::string& getErrorBuffer() const { return error_; }
    // The request this answers (never null for a delivered response).
    HttpRequest* getHttpRequest() const { return request_.get(); }

    void setSucceed(bool succeeded) { succeeded_ = succeeded; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setResponseData(std::vector<char> body) { body_ = std::move(body); }
    void setErrorBuffer(const std::string& error) { error_ = error; }

private:
    explicit HttpResponse(HttpRequest* request) : request_(request) {}

    RefPtr<HttpRequest> request_;
    bool succeeded_ = false;
    long responseCode_ = 0;
    std::vector<char> body_;
    std::string error_;
};

}  // namespace engine
