/*
 * Sends HTTP requests and delivers their answers to completions from the main thread queue. send()
 * files the request in inFlight_ under a process-wide id; then either a hook takes it over or the
 * HttpTransfer worker fetches it. Results from both sources pass through postToMainThread() and
 * come back in deliver(), which removes the entry and builds the response. inFlight_ has no lock
 * and stays with the main thread, while the set of awaited ids is shared with the worker under its
 * own mutex.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "engine/base/Log.h"
#include "engine/net/HttpExchangeHook.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "net/HttpTransfer.h"

namespace engine {

namespace {

HttpClient*& sharedClient() {
    static HttpClient* client = nullptr;
    return client;
}

// Request ids never repeat in a process, so a completion posted by a client that has since been
// destroyed can never be taken for one of a newer client.
std::atomic<unsigned long> lastRequestId{0};

// The requests sent with answers awaited that the network has not answered yet.
struct AwaitedAnswer {
    std::mutex mutex;
    std::condition_variable answered;
    std::set<unsigned long> unanswered;
};

AwaitedAnswer& awaitedAnswer() {
    static AwaitedAnswer awaited;
    return awaited;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!sharedClient()) {
        sharedClient() = new HttpClient();
    }
    return sharedClient();
}

void HttpClient::destroyInstance() {
    // A result still queued at this point later finds no client, or a newer one that does not know
    // its id, and is dropped.
    delete sharedClient();
    sharedClient() = nullptr;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    transfer_.reset();  // joins the worker before the pending requests (and their targets) go
    // Abandoned transfers are answered never: nothing may wait for them.
    AwaitedAnswer& awaited = awaitedAnswer();
    std::lock_guard<std::mutex> lock(awaited.mutex);
    awaited.unanswered.clear();
}

void HttpClient::setConnectTimeout(int seconds) {
    connectTimeoutSeconds_ = seconds > 0 ? seconds : 1;
}

void HttpClient::setTotalTimeout(int seconds) {
    // Zero would switch off libcurl's total time limit, so anything below one becomes one second.
    totalTimeoutSeconds_ = seconds > 0 ? seconds : 1;
}

void HttpClient::setMaxBodyBytes(std::size_t bytes) {
    // Zero does not mean unlimited: the transfer then refuses any non-empty body. The value is
    // copied into each job, so a change affects later sends only.
    maxBodyBytes_ = bytes;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        log("http: asked to send no request");
        return;
    }
    HttpTransferJob job;
    job.id = ++lastRequestId;
    job.url = request->getUrl();
    job.connectTimeoutMs = connectTimeoutSeconds_ * 1000L;
    job.totalTimeoutMs = totalTimeoutSeconds_ * 1000L;
    job.maxBodyBytes = maxBodyBytes_;
    job.caCertificateFile = caCertificateFile_;
    const unsigned long exchange = ++exchangesSent_;
    // Filed before the hook runs, so that answer() can find the exchange even from inside
    // willSend().
    inFlight_[job.id] = Pending{request, request->getCompletion(), request->getTarget(), exchange};
    // A hook that returns true has taken the request over: nothing goes to the network, and the
    // entry waits for answer().
    if (hook_ && hook_->willSend(exchange, *request)) {
        return;
    }
    if (!transfer_) {
        // The worker hands each result to the main thread; only plain data crosses over.
        transfer_ = std::make_unique<HttpTransfer>(&HttpClient::postToMainThread);
    }
    if (!waitForAnswers_) {
        transfer_->start(std::move(job));
        return;
    }
    AwaitedAnswer& awaited = awaitedAnswer();
    const unsigned long id = job.id;
    // A total timeout of 30 seconds gives a wait of 35, which leaves libcurl time to report its
    // own timeout first.
    const auto limit = std::chrono::milliseconds(job.totalTimeoutMs) + std::chrono::seconds(5);
    {
        // The id goes in before the transfer starts, as the answer may arrive before the wait
        // begins. The lock is released again because start() can report a failure on this very
        // thread, through postToMainThread(), which takes the same mutex.
        std::lock_guard<std::mutex> lock(awaited.mutex);
        awaited.unanswered.insert(id);
    }
    transfer_->start(std::move(job));
#ifdef __EMSCRIPTEN__
    // The browser answers only once this frame has returned to it: the web host holds its frames
    // while isWaitingForAnswers() instead of blocking here.
    (void)limit;
#else
    std::unique_lock<std::mutex> lock(awaited.mutex);
    // Giving up ends only the wait: the request stays in inFlight_, and a late result is still
    // delivered.
    if (!awaited.answered.wait_for(lock, limit, [&] { return !awaited.unanswered.count(id); })) {
        log("http: %s gave no answer in time; not waiting for it any longer", request->getUrl().c_str());
        awaited.unanswered.erase(id);
    }
#endif
}

bool HttpClient::isWaitingForAnswers() const {
    AwaitedAnswer& awaited = awaitedAnswer();
    std::lock_guard<std::mutex> lock(awaited.mutex);
    return !awaited.unanswered.empty();
}

void HttpClient::postToMainThread(HttpTransferResult result) {
    const unsigned long id = result.id;
    Director::getInstance()->getMainThreadQueue()->post([result = std::move(result)]() mutable {
        if (HttpClient* client = sharedClient()) {
            client->deliver(result);
        }
    });
    // This follows the post, so that a sender woken here finds the completion already queued. An
    // id that is not awaited erases nothing and wakes nobody.
    AwaitedAnswer& awaited = awaitedAnswer();
    std::lock_guard<std::mutex> lock(awaited.mutex);
    if (awaited.unanswered.erase(id)) {
        awaited.answered.notify_all();
    }
}

bool HttpClient::answer(unsigned long exchange, HttpAnswer answer) {
    // The map is keyed by request id, not by exchange number, hence the search. An exchange stays
    // answerable until its result is delivered; a second answer posted before that is dropped in
    // deliver().
    const auto waiting = std::find_if(inFlight_.begin(), inFlight_.end(),
                                      [&](const auto& entry) { return entry.second.exchange == exchange; });
    if (waiting == inFlight_.end()) {
        return false;
    }
    HttpTransferResult result;
    result.id = waiting->first;
    result.transferDone = answer.transferDone;
    result.responseCode = answer.responseCode;
    result.body = std::move(answer.body);
    result.error = std::move(answer.error);
    postToMainThread(std::move(result));
    return true;
}

void HttpClient::deliver(HttpTransferResult& result) {
    auto found = inFlight_.find(result.id);
    if (found == inFlight_.end()) {
        return;
    }
    // Taken out before the completion runs, so the completion may send further requests and a
    // repeated result with this id finds nothing.
    Pending pending = std::move(found->second);
    inFlight_.erase(found);
    if (hook_) {
        hook_->willDeliver(pending.exchange, *pending.request,
                           HttpAnswer{result.transferDone, result.responseCode, result.body, result.error});
    }

    HttpResponse* response = HttpResponse::create(pending.request);
    // A 204 succeeds. A 404 is a finished transfer that still fails, with the text "HTTP status
    // 404"; a transfer cut off after a 200 header fails with the transfer's own error.
    response->setSucceed(result.transferDone && result.responseCode >= 200 && result.responseCode < 300);
    response->setResponseCode(result.responseCode);
    response->setResponseData(std::move(result.body));
    if (!result.transferDone) {
        response->setErrorBuffer(result.error);
        log("http: %s failed: %s", pending.request->getUrl().c_str(), result.error.c_str());
    } else if (!response->isSucceed()) {
        response->setErrorBuffer("HTTP status " + std::to_string(result.responseCode));
    }
    if (pending.completion) {
        pending.completion(this, response);
    }
}

}  // namespace engine
