#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// What the worker needs to fetch one URL; plain data, so it crosses threads without touching Refs.
struct HttpTransferJob {
    unsigned long id = 0;
    std::string url;
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 20000;
    std::size_t maxBodyBytes = 8u << 20;
    std::string caCertificateFile;  // empty: the system's authorities
};

// How one transfer ended.
struct HttpTransferResult {
    unsigned long id = 0;
    bool transferDone = false;  // the whole answer arrived (whatever its status)
    long responseCode = 0;
    std::vector<char> body;
    std::string error;
};

// The HTTP worker: one thread running every transfer at once on a libcurl multi handle. In the
// browser build the browser's own fetch carries the transfers instead (HttpTransferFetch.cpp), with
// no thread: `finished` is then called on the main thread, between frames.
class HttpTransfer {
public:
    // Called on the worker thread (the main thread in the browser) as each transfer ends.
    using Finished = std::function<void(HttpTransferResult result)>;

    explicit HttpTransfer(Finished finished);
    // Stops the worker; transfers still under way are abandoned without a `finished` call.
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Hands `job` to the worker. Any thread; never blocks on the network. When no worker thread can
    // be started, `finished` is called at once with a failed result.
    void start(HttpTransferJob job);

private:
    Finished finished_;
#ifdef __EMSCRIPTEN__
    // Ends the transfer of `fetch` (an emscripten_fetch_t*), whatever its outcome.
    void finish(void* fetch);
    // Stops the transfer of `fetch` as soon as its body is known to pass the job's cap.
    void checkProgress(void* fetch);

    // Transfers under way by their fetch, each with the job it carries out.
    std::map<void*, HttpTransferJob> active_;
#else
    // Starts the worker thread unless it runs; false (with a log line) when the system refuses one.
    bool startWorker();
    void run();

    void* multi_;  // CURLM*, kept out of this header
    std::mutex mutex_;
    std::vector<HttpTransferJob> pending_;
    bool stopping_ = false;
    std::thread worker_;
#endif
};

}  // namespace engine
