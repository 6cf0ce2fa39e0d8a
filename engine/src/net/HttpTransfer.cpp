/*
 * Runs web downloads on one worker thread through a libcurl multi handle. start() queues a job
 * under mutex_ and wakes run(), which turns jobs into easy handles, drives them side by side and
 * passes results to finished_. The mutex guards pending_ and stopping_; the multi handle is left
 * to the worker, apart from wakeups, until the destructor has joined it. finished_ runs on the
 * worker, or on the caller's thread when no worker can be started, so it must cope with both.
 */
#include "net/HttpTransfer.h"

#include <curl/curl.h>

#include "engine/base/Log.h"

#include <map>
#include <memory>
#include <system_error>

namespace engine {

namespace {

// One transfer under way, owned by the worker.
struct ActiveTransfer {
    HttpTransferJob job;
    std::vector<char> body;
    bool oversize = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

// Takes the body in, refusing to go past the cap so a huge answer cannot flood memory.
size_t receiveBody(char* data, size_t size, size_t count, void* userData) {
    auto* transfer = static_cast<ActiveTransfer*>(userData);
    size_t bytes = size * count;
    // With a cap of 1000 and 900 bytes held, a chunk of 100 still fits and one of 101 is refused
    // whole.
    if (transfer->body.size() + bytes > transfer->job.maxBodyBytes) {
        transfer->oversize = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    transfer->body.insert(transfer->body.end(), data, data + bytes);
    return bytes;
}

void restrictToWeb(CURL* easy) {
    // Only web addresses are fetched, and redirects may only lead to web addresses: a URL from a
    // downloaded list must never open a local file or another protocol.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
}

CURL* makeEasy(ActiveTransfer& transfer) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        return nullptr;
    }
    const HttpTransferJob& job = transfer.job;
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    // Refuses early when the server announces too large a size; receiveBody() catches bodies whose
    // size is not known beforehand.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    restrictToWeb(easy);
    if (!job.caCertificateFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, job.caCertificateFile.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // the cap applies to the decoded body
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody);
    // libcurl keeps this pointer and the one to errorText, so the ActiveTransfer must not move
    // while the transfer runs; run() therefore holds it by unique_ptr.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    return easy;
}

HttpTransferResult resultOf(CURL* easy, ActiveTransfer& transfer, CURLcode code) {
    HttpTransferResult result;
    result.id = transfer.job.id;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.responseCode);
    // Checked first, because a refusal by receiveBody() arrives as a plain write error that would
    // hide the real reason.
    if (transfer.oversize || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "body larger than " + std::to_string(transfer.job.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
    } else {
        result.transferDone = true;
        // Only a completed transfer hands over its body; after an error the partial one is
        // dropped.
        result.body = std::move(transfer.body);
    }
    return result;
}

}  // namespace

HttpTransfer::HttpTransfer(Finished finished) : finished_(std::move(finished)) {
    // Once per process, on the main thread, before any worker uses libcurl.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    // Comes last, since run() reads multi_. A failure here is not final: start() tries again for
    // the next job.
    startWorker();
}

bool HttpTransfer::startWorker() {
    // A started worker stays joinable until the destructor joins it, so repeated calls never
    // create a second one.
    if (worker_.joinable()) {
        return true;
    }
    if (!multi_) {
        return false;
    }
    // Under an address-space or thread limit the system may refuse a thread: the requests then fail
    // like any unreachable network, and the next one tries again.
    try {
        worker_ = std::thread([this] { run(); });
    } catch (const std::system_error& error) {
        log("http: cannot start the network thread (%s); requests fail until it can", error.what());
        return false;
    }
    return true;
}

HttpTransfer::~HttpTransfer() {
    {
        // The order matters: set the flag, wake the worker, join it, and only then clean up the
        // multi handle it was using. Jobs still queued or under way get no result.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    if (worker_.joinable()) {
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
        worker_.join();
    }
    if (multi_) {
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
    }
}

void HttpTransfer::start(HttpTransferJob job) {
    if (!startWorker()) {
        HttpTransferResult failed;
        failed.id = job.id;
        failed.error = "no network thread";
        finished_(std::move(failed));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(job));
    }
    // A wakeup sent while the worker is not polling makes its next poll return at once, so a job
    // queued just after the worker emptied the list does not sit out the full poll time.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpTransfer::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<ActiveTransfer>> active;
    for (;;) {
        std::vector<HttpTransferJob> jobs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                break;
            }
            // Taking the whole list in one swap keeps the lock short, and finished_ is never
            // called while it is held.
            jobs.swap(pending_);
        }
        for (HttpTransferJob& job : jobs) {
            auto transfer = std::make_unique<ActiveTransfer>();
            transfer->job = std::move(job);
            CURL* easy = makeEasy(*transfer);
            if (!easy || curl_multi_add_handle(multi, easy) != CURLM_OK) {
                if (easy) {
                    curl_easy_cleanup(easy);
                }
                HttpTransferResult failed;
                failed.id = transfer->job.id;
                failed.error = "cannot start the transfer";
                finished_(std::move(failed));
                continue;
            }
            active.emplace(easy, std::move(transfer));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            // Both values are read first, because removing the handle invalidates the message.
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto found = active.find(easy);
            curl_multi_remove_handle(multi, easy);
            if (found != active.end()) {
                // The easy handle must still exist here, since resultOf() asks it for the response
                // code.
                finished_(resultOf(easy, *found->second, code));
                active.erase(found);
            }
            curl_easy_cleanup(easy);
        }
        // Waits for network activity, a libcurl timer or a wakeup, but for one second at most.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers interrupted by stopping are released without a call to finished_.
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
}

}  // namespace engine
