#include <emscripten/em_js.h>
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>

#include "net/HttpTransfer.h"

// The browser build's transfers: the page's own fetch (XMLHttpRequest) carries each one while the
// main thread is back in the browser between frames, so no thread is needed. The browser follows
// redirects itself, and only to web addresses.

namespace engine {

namespace {

bool isWebAddress(const std::string& url) {
    std::string scheme;
    for (char c : url.substr(0, url.find(':'))) {
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const bool separated = url.compare(scheme.size(), 3, "://") == 0;
    return separated && (scheme == "http" || scheme == "https");
}

// Closing a fetch frees it but leaves its XMLHttpRequest running, still writing into the freed
// fetch as the answer arrives: the request itself is aborted first.
EM_JS(void, abortRequestOfFetch, (unsigned int id), {
    var request = Fetch.xhrs[id - 1];
    if (request)
        request.abort();
});

// Stops `fetch` for good. Its error callback may run once more on the way out and finds no job.
void closeFetch(emscripten_fetch_t* fetch) {
    abortRequestOfFetch(fetch->id);
    emscripten_fetch_close(fetch);
}

}  // namespace

HttpTransfer::HttpTransfer(Finished finished) : finished_(std::move(finished)) {}

HttpTransfer::~HttpTransfer() {
    // Transfers still under way are abandoned without a word, as the header promises.
    std::map<void*, HttpTransferJob> abandoned;
    abandoned.swap(active_);
    for (auto& [fetch, job] : abandoned) {
        closeFetch(static_cast<emscripten_fetch_t*>(fetch));
    }
}

void HttpTransfer::start(HttpTransferJob job) {
    if (!isWebAddress(job.url)) {
        // A page would fetch a relative, data: or blob: address too: only web addresses are fetched.
        HttpTransferResult refused;
        refused.id = job.id;
        refused.error = "only http and https addresses are fetched";
        finished_(std::move(refused));
        return;
    }
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(job.totalTimeoutMs);
    attributes.userData = this;
    // Every status, 404 included, arrives through one callback; a status of 0 means no answer.
    const auto ended = [](emscripten_fetch_t* fetch) {
        static_cast<HttpTransfer*>(fetch->userData)->finish(fetch);
    };
    attributes.onsuccess = ended;
    attributes.onerror = ended;
    attributes.onprogress = [](emscripten_fetch_t* fetch) {
        static_cast<HttpTransfer*>(fetch->userData)->checkProgress(fetch);
    };
    const unsigned long id = job.id;
    const std::string url = job.url;
    emscripten_fetch_t* fetch = emscripten_fetch(&attributes, url.c_str());
    if (!fetch) {
        HttpTransferResult failed;
        failed.id = id;
        failed.error = "cannot start the transfer";
        finished_(std::move(failed));
        return;
    }
    active_.emplace(fetch, std::move(job));
}

void HttpTransfer::checkProgress(void* handle) {
    auto* fetch = static_cast<emscripten_fetch_t*>(handle);
    auto found = active_.find(fetch);
    if (found == active_.end()) {
        return;
    }
    // The body so far, and the whole length when the server announced one: an answer over the cap is
    // stopped as soon as it shows, not held in the page until it ends.
    const std::uint64_t received = fetch->dataOffset + fetch->numBytes;
    const std::size_t most = found->second.maxBodyBytes;
    if (received <= most && fetch->totalBytes <= most) {
        return;
    }
    HttpTransferResult result;
    result.id = found->second.id;
    result.responseCode = fetch->status;
    result.error = "body larger than " + std::to_string(most) + " bytes";
    active_.erase(found);
    closeFetch(fetch);
    finished_(std::move(result));
}

void HttpTransfer::finish(void* handle) {
    auto* fetch = static_cast<emscripten_fetch_t*>(handle);
    auto found = active_.find(fetch);
    if (found == active_.end()) {
        return;  // stopped by this side, which closes it
    }
    const HttpTransferJob job = std::move(found->second);
    active_.erase(found);
    HttpTransferResult result;
    result.id = job.id;
    result.responseCode = fetch->status;
    const auto bytes = static_cast<std::size_t>(fetch->numBytes);
    if (fetch->status == 0) {
        // The browser tells a page no more than that (its status text is not about this transfer).
        result.error =
            "no answer (refused, unreachable, timed out, or not allowed by the server's CORS headers)";
    } else if (bytes > job.maxBodyBytes) {
        result.error = "body larger than " + std::to_string(job.maxBodyBytes) + " bytes";
    } else {
        result.transferDone = true;
        result.body.assign(fetch->data, fetch->data + bytes);
    }
    emscripten_fetch_close(fetch);
    finished_(std::move(result));
}

}  // namespace engine
