#pragma once

#include <string>
#include <vector>

namespace engine {

class HttpRequest;

// An answer as the network gave it (or a hook gives it in its place): whether the whole answer
// arrived, its status, its body, and why it failed when it did not arrive.
struct HttpAnswer {
    bool transferDone = false;
    long responseCode = 0;
    std::vector<char> body;
    std::string error;
};

// Watches the exchanges of the HttpClient on the main thread, and may take requests off the
// network: a host that records a run writes every answer down as it is delivered, and one that
// replays a run answers each request itself from what was written (HttpClient::answer).
// Exchanges are numbered from 1 in the order the client sent them.
class HttpExchangeHook {
public:
    virtual ~HttpExchangeHook() = default;

    // `request` is being sent as exchange `exchange`. Return true to keep it off the network: the
    // hook then answers it later with HttpClient::answer (or never, and it stays in flight).
    virtual bool willSend(unsigned long exchange, const HttpRequest& request) = 0;
    // `answer`, to exchange `exchange` sent as `request`, goes to the request's completion right
    // after this call.
    virtual void willDeliver(unsigned long exchange, const HttpRequest& request,
                             const HttpAnswer& answer) = 0;
};

}  // namespace engine
