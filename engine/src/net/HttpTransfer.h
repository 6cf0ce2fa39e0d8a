#pragma once

#include <cstddef>
#include <functional>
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

// The HTTP worker: one thread running every transfer at once on a libcurl multi handle.
class HttpTransfer {
public:
    // Called on the worker thread as each transfer ends.
    using Finished = std::function<void(HttpTransferResult result)>;

    explicit HttpTransfer(Finished finished);
    // Stops the worker; transfers still under way are abandoned without a `finished` call.
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Hands `job` to the worker. Any thread; never blocks on the network.
    void start(HttpTransferJob job);

private:
    void run();

    Finished finished_;
    void* multi_;  // CURLM*, kept out of this header
    std::mutex mutex_;
    std::vector<HttpTransferJob> pending_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
