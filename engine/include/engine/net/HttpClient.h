#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/net/HttpRequest.h"

namespace engine {

class HttpExchangeHook;
class HttpTransfer;
struct HttpAnswer;
struct HttpTransferResult;

// Sends HTTP requests on a worker thread (libcurl; the browser's fetch in the web build) and delivers their
// completions on the main thread, at the "finished HTTP responses" step of the frame. Only http and https
// URLs are fetched, and redirects are followed only to http and https. Main thread only, except where noted.
class HttpClient {
public:
    // The one client; its worker thread starts with the first request.
    static HttpClient* getInstance();
    // Stops the worker (abandoning transfers under way, whose completions never run) and drops
    // every pending request with its target references.
    static void destroyInstance();

    // Queues `request` (kept until its completion has run). Never blocks.
    void send(HttpRequest* request);

    // Seconds allowed to establish a connection (default 10).
    void setConnectTimeout(int seconds);
    int getConnectTimeout() const { return connectTimeoutSeconds_; }
    // Seconds allowed for a whole transfer (default 20).
    void setTotalTimeout(int seconds);
    int getTotalTimeout() const { return totalTimeoutSeconds_; }
    // Largest body accepted, in bytes (default 8 MiB); a longer one makes the response fail.
    void setMaxBodyBytes(std::size_t bytes);
    std::size_t getMaxBodyBytes() const { return maxBodyBytes_; }
    // A PEM file of the certificate authorities https servers are checked against, instead of the
    // system's (a web service with its own authority); empty for the system's.
    void setCaCertificateFile(const std::string& path) { caCertificateFile_ = path; }
    const std::string& getCaCertificateFile() const { return caCertificateFile_; }
    // Requests sent whose completion has not yet run.
    std::size_t getInFlightCount() const { return inFlight_.size(); }
    // With `wait` on, send blocks until the network has answered (or the total timeout has passed), so
    // that every completion runs at the frame after its request however fast the frames go: a run on a
    // virtual clock then repeats exactly against the same service. Requests a hook keeps off the
    // network are not waited for. Off by default.
    void setWaitForAnswers(bool wait) { waitForAnswers_ = wait; }
    // With waiting on, whether a request sent has not been answered yet. A host whose main thread
    // may not block (the browser, where send cannot wait) holds its frames until this is false.
    bool isWaitingForAnswers() const;

    // Lets `hook` watch every exchange from now on, and take requests off the network (null: none).
    // The hook is a link: it must outlive its installation.
    void setExchangeHook(HttpExchangeHook* hook) { hook_ = hook; }
    // Answers exchange `exchange`, which the hook kept off the network, with `answer`: its completion
    // runs at the next frame's "finished HTTP responses" step, as a fetched answer would. False when
    // no such exchange waits.
    bool answer(unsigned long exchange, HttpAnswer answer);

    ~HttpClient();

private:
    HttpClient();
    // A request waiting for its transfer, with what its completion needs, kept until it has run.
    struct Pending {
        RefPtr<HttpRequest> request;
        HttpRequest::Completion completion;
        RefPtr<Ref> target;          // keeps the completion's object alive until it has run
        unsigned long exchange = 0;  // this client's count of the request, from 1
    };

    // Runs the completion of the request the result answers (main thread).
    void deliver(HttpTransferResult& result);
    // Hands `result` to the main thread, to be delivered at the next frame's queue step.
    static void postToMainThread(HttpTransferResult result);

    std::unique_ptr<HttpTransfer> transfer_;
    std::map<unsigned long, Pending> inFlight_;
    unsigned long exchangesSent_ = 0;
    HttpExchangeHook* hook_ = nullptr;
    bool waitForAnswers_ = false;
    int connectTimeoutSeconds_ = 10;
    int totalTimeoutSeconds_ = 20;
    std::size_t maxBodyBytes_ = 8u << 20;
    std::string caCertificateFile_;
};

}  // namespace engine
