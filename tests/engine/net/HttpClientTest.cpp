/*
 * Tests the HTTP client against real servers on loopback ports, started and stopped inside the
 * test that needs them. A request is sent from the test thread, its answer is queued for the main
 * thread, and the completion runs when the test drives a frame of the director, so a test that
 * runs no frames sees no callback. Completions write into locals of the test by reference, and
 * those locals are read once the frames have run. The client, the director's queue and the
 * autorelease pool are shared by the whole process, so the fixture empties them after each test.
 * Later tests replace the network with a hook or add TLS.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpExchangeHook.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/MainThreadQueue.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

using namespace std::chrono_literals;

// A web server on a loopback port, owned by one test.
class LoopbackServer {
public:
    LoopbackServer() {
        server.Get("/hello", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("hello " + request.get_param_value("n"), "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("not here", "text/plain");
        });
        // Captures the server object to read its stop flag, which the destructor sets from another
        // thread; hence the flag is atomic.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            // Eight seconds, far longer than any test waits for the others; stopping the server ends it.
            for (int i = 0; i < 800 && !stopping; ++i) {
                std::this_thread::sleep_for(10ms);
            }
            response.set_content("late", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(5000, 'x'), "application/octet-stream");
        });
        // No length announced: only counting the bytes as they come can stop this one.
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& response) {
            // The provider is called again with the number of bytes sent so far, so 500-byte
            // pieces reach 5000 on the tenth call and the eleventh ends the body. Under the
            // 1000-byte cap used below, the third piece is the first to go over.
            response.set_chunked_content_provider("application/octet-stream",
                                                  [](size_t offset, httplib::DataSink& sink) {
                                                      if (offset >= 5000) {
                                                          sink.done();
                                                          return true;
                                                      }
                                                      std::string piece(500, 'y');
                                                      return sink.write(piece.data(), piece.size());
                                                  });
        });
        // n bytes, with their length announced, and the same without.
        server.Get("/bytes", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.get_param_value("n")), 'z'),
                                 "application/octet-stream");
        });
        server.Get("/chunked-bytes", [](const httplib::Request& request, httplib::Response& response) {
            const std::string body(std::stoul(request.get_param_value("n")), 'z');
            // The body is captured by value because the provider runs after this handler has
            // returned. The first call, at offset 0, writes everything; the next one finds the
            // offset at the full size and finishes.
            response.set_chunked_content_provider("application/octet-stream",
                                                  [body](size_t offset, httplib::DataSink& sink) {
                                                      if (offset >= body.size()) {
                                                          sink.done();
                                                          return true;
                                                      }
                                                      return sink.write(body.data(), body.size());
                                                  });
        });
        server.Get("/to-hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/hello?n=redirected");
        });
        // Points from the web to a local file, a change of scheme the client is expected to
        // refuse, leaving the 302 as the final status.
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/hostname");
        });
        // One request per connection, so that closing the server never waits out a kept-alive one.
        server.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the port is settled and url() is usable as
        // soon as the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits for the accept loop, so that even a very short test has a running server for the
        // destructor to stop.
        while (!server.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~LoopbackServer() {
        // The flag goes first: a /slow handler still in its loop sees it within about 10 ms.
        // Otherwise the join below could wait out the rest of its eight seconds, as the listening
        // thread ends only after its handlers do.
        stopping = true;
        server.stop();
        thread.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    std::atomic<bool> stopping{false};
    int port = 0;
    std::thread thread;
};

// A loopback port that nobody listens on: bound once, then let go.
int unusedPort() {
    // The zeroed address leaves the port at 0, which asks the system to pick a free one;
    // getsockname then reads back which one it chose, in network byte order.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// What a completion reported, copied so that it can be checked after the response is gone. The
// status starts at -1 to tell "no callback yet" from 0, which the client reports when no HTTP
// answer came.
struct Outcome {
    bool delivered = false;
    bool succeeded = false;
    long status = -1;
    std::string body;
    std::string error;
    std::string tag;
    std::thread::id thread;
};

// A completion's owner: notes its callback and its own end in a log that outlives it.
class Owner : public engine::Ref {
public:
    // Hands the new object's own reference to the autorelease pool. Whoever needs the owner past
    // the next drain must hold a reference, and that is what the lifetime tests rely on.
    static Owner* create(std::vector<std::string>& events) {
        auto* owner = new Owner(events);
        owner->autorelease();
        return owner;
    }
    ~Owner() override { events_.push_back("destroyed"); }
    void onCompleted(HttpClient*, HttpResponse* response) {
        // Records result and body in one string, for example "succeeded:hello owner", so that one
        // comparison covers both, and also their order relative to "destroyed".
        events_.push_back(
            std::string(response->isSucceed() ? "succeeded:" : "failed:") +
            std::string(response->getResponseData()->begin(), response->getResponseData()->end()));
    }

private:
    explicit Owner(std::vector<std::string>& events) : events_(events) {}
    std::vector<std::string>& events_;
};

class HttpClientTest : public ::testing::Test {
protected:
    // The client goes before the queue is cleared, so that answers it queued up to its end are
    // dropped without being run; they may refer to locals of a test that has already returned.
    // Draining the pool last releases leftover objects, which keeps the live-object baseline of
    // the next test steady.
    void TearDown() override {
        HttpClient::destroyInstance();
        engine::Director::getInstance()->getMainThreadQueue()->clear();
        engine::AutoreleasePool::shared().drain();
    }

    // Runs frames until `done` holds or `limit` passes; returns whether it held. The limit only ends a
    // run that hangs: a loaded two-core machine has taken over five seconds for forty loopback answers.
    static bool runFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30000ms) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is checked before the deadline and before a frame, so one that already
        // holds returns true without running any frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            engine::Director::getInstance()->mainLoop(1.0f / 60, false);
            // Gives the network and server threads time to work between frames, instead of
            // spinning through them.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Sends a GET of `url` whose completion fills `outcome`.
    static void get(const std::string& url, Outcome& outcome, const std::string& tag = "") {
        // The callback holds a reference to `outcome`, so the caller must keep it in place,
        // neither destroyed nor moved, for as long as frames may deliver the answer.
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setTag(tag);
        request->setResponseCallback([&outcome](HttpClient*, HttpResponse* response) {
            outcome.delivered = true;
            outcome.succeeded = response->isSucceed();
            outcome.status = response->getResponseCode();
            outcome.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            outcome.error = response->getErrorBuffer();
            outcome.tag = response->getHttpRequest()->getTag();
            outcome.thread = std::this_thread::get_id();
        });
        HttpClient::getInstance()->send(request);
    }

    // Sends one request and runs frames until its completion has run. A time-out is recorded with
    // EXPECT, since ASSERT cannot be used in a function that returns a value; the caller then gets
    // an outcome with status -1.
    static Outcome fetch(const std::string& url) {
        Outcome outcome;
        get(url, outcome);
        EXPECT_TRUE(runFramesUntil([&] { return outcome.delivered; })) << url;
        return outcome;
    }
};

// Does by hand what fetch() does, to look at the moment between the arrival of an answer and its
// delivery. The thread id noted by the callback must be that of the test, which runs the frame.
TEST_F(HttpClientTest, AnswersArriveOnTheMainThreadDuringAFrame) {
    LoopbackServer server;
    Outcome outcome;
    get(server.url("/hello?n=1"), outcome, "GET_JSON");
    EXPECT_EQ(HttpClient::getInstance()->getInFlightCount(), 1u);

    // The answer waits in the main-thread queue until a frame runs.
    auto* queue = engine::Director::getInstance()->getMainThreadQueue();
    auto deadline = std::chrono::steady_clock::now() + 5s;
    // Only sleeps and runs no frames, so the answer can arrive but not be delivered. If five
    // seconds pass without one, the delivery check after the frame fails.
    while (queue->size() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(outcome.delivered);
    engine::Director::getInstance()->mainLoop(1.0f / 60, false);

    ASSERT_TRUE(outcome.delivered);
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, "hello 1");
    EXPECT_EQ(outcome.tag, "GET_JSON");
    EXPECT_EQ(HttpClient::getInstance()->getInFlightCount(), 0u);
}

// A body of exactly the size cap arrives, one byte more fails, whether its length is announced or not.
TEST_F(HttpClientTest, ABodyOfExactlyTheCapArrivesAndOneByteMoreFails) {
    LoopbackServer server;
    HttpClient::getInstance()->setMaxBodyBytes(1000);
    // The element type is std::string, not auto, so that the literals can be joined with "?n="
    // below. The two paths and two sizes make four fetches.
    for (const std::string path : {"/bytes", "/chunked-bytes"}) {
        for (const auto& [bytes, arrives] : {std::make_pair(1000, true), std::make_pair(1001, false)}) {
            Outcome outcome = fetch(server.url(path + "?n=" + std::to_string(bytes)));
            EXPECT_EQ(outcome.succeeded, arrives) << path << " " << bytes;
            // An oversized body is dropped whole, not cut at the cap: 1001 bytes leave 0, not
            // 1000.
            EXPECT_EQ(outcome.body.size(), arrives ? 1000u : 0u) << path << " " << bytes;
        }
    }
}

TEST_F(HttpClientTest, FailuresAreFailedResponses) {
    LoopbackServer server;
    // One second ends the /slow case, whose handler would otherwise take eight. The body cap makes
    // the 5000 bytes of /big and /big-chunked fail while the short 404 text still fits.
    HttpClient::getInstance()->setTotalTimeout(1);
    HttpClient::getInstance()->setMaxBodyBytes(1000);

    // Asked for while the server already holds its own port, so the two cannot be the same.
    int closedPort = unusedPort();
    struct Case {
        std::string url;
        long status;
        std::string body;
    };
    // The status tells how far an exchange got: 0 when no answer was received, as for a refused
    // connection, a time-out or an address that is not a web one, and the received code when the
    // failure came later. An over-long body therefore fails with 200, and the refused redirect
    // with 302. The 404 alone keeps its body, since that transfer completed.
    const Case cases[] = {
        {server.url("/missing"), 404, "not here"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", 0, ""},
        {server.url("/slow"), 0, ""},
        {server.url("/big"), 200, ""},
        {server.url("/big-chunked"), 200, ""},
        {server.url("/to-file"), 302, ""},
        {"file:///etc/hostname", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        auto started = std::chrono::steady_clock::now();
        Outcome outcome = fetch(c.url);
        EXPECT_TRUE(outcome.delivered) << c.url;
        EXPECT_FALSE(outcome.succeeded) << c.url;
        EXPECT_EQ(outcome.status, c.status) << c.url;
        EXPECT_EQ(outcome.body, c.body) << c.url;
        EXPECT_FALSE(outcome.error.empty()) << c.url;
        // Leaves room above the one-second limit on a busy machine, yet is far below the eight
        // seconds of /slow, so a limit that is ignored shows up here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms) << c.url;
    }
}

TEST_F(HttpClientTest, RedirectsBetweenWebAddressesAreFollowed) {
    LoopbackServer server;
    Outcome outcome = fetch(server.url("/to-hello"));
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.body, "hello redirected");
}

TEST_F(HttpClientTest, ManyRequestsInFlightAllCompleteWithTheirOwnAnswers) {
    LoopbackServer server;
    constexpr int kRequests = 40;
    // Sized once and not resized, because each completion holds a reference to its element.
    std::vector<Outcome> outcomes(kRequests);
    Outcome slow;
    get(server.url("/slow"), slow);  // one stuck request holds up none of the others
    for (int i = 0; i < kRequests; ++i) {
        get(server.url("/hello?n=" + std::to_string(i)), outcomes[i], std::to_string(i));
    }
    // In flight counts requests whose completion has not run yet: the forty and the slow one make
    // 41.
    EXPECT_EQ(HttpClient::getInstance()->getInFlightCount(), static_cast<std::size_t>(kRequests + 1));
    ASSERT_TRUE(runFramesUntil([&] { return HttpClient::getInstance()->getInFlightCount() == 1; }));
    for (int i = 0; i < kRequests; ++i) {
        EXPECT_TRUE(outcomes[i].succeeded) << i;
        EXPECT_EQ(outcomes[i].tag, std::to_string(i));
        EXPECT_EQ(outcomes[i].body, "hello " + std::to_string(i));
    }
    // The forty have to finish while /slow still sleeps. Its completion keeps a reference to
    // `slow`, which goes out of scope undelivered; that works because no frame runs between here
    // and the end of the client in TearDown.
    EXPECT_FALSE(slow.delivered);
}

TEST_F(HttpClientTest, TargetIsKeptAliveUntilItsCompletionHasRun) {
    LoopbackServer server;
    // Taken before the owner and the request exist, so a return to this number at the end shows
    // that neither they nor the response leaked.
    std::size_t baseline = engine::Ref::liveObjectCount();
    std::vector<std::string> events;
    Owner* owner = Owner::create(events);
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server.url("/hello?n=owner"));
    request->setResponseCallback(owner, &Owner::onCompleted);
    HttpClient::getInstance()->send(request);
    engine::AutoreleasePool::shared().drain();  // nobody but the request holds the owner now
    EXPECT_TRUE(events.empty());

    ASSERT_TRUE(runFramesUntil([&] { return HttpClient::getInstance()->getInFlightCount() == 0; }));
    // Reaching zero in flight shows that the completion has run; this second drain lets go of what
    // the pool still holds, so the owner's end is logged before the comparison.
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(events, (std::vector<std::string>{"succeeded:hello owner", "destroyed"}));
    EXPECT_EQ(engine::Ref::liveObjectCount(), baseline);  // owner, request and response are gone
}

// The owner here is held by the request alone once the pool is drained, and /slow keeps that
// request unanswered. Destroying the client must release the owner without calling it.
TEST_F(HttpClientTest, ShuttingDownWithRequestsUnderWayCallsNobodyBack) {
    LoopbackServer server;
    std::size_t baseline = engine::Ref::liveObjectCount();
    std::vector<std::string> events;
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server.url("/slow"));
    request->setResponseCallback(Owner::create(events), &Owner::onCompleted);
    HttpClient::getInstance()->send(request);
    engine::AutoreleasePool::shared().drain();

    HttpClient::destroyInstance();
    // A frame after the shutdown would run any completion left in the queue, and the log would
    // then hold more than "destroyed".
    engine::Director::getInstance()->mainLoop(1.0f / 60, false);
    EXPECT_EQ(events, std::vector<std::string>{"destroyed"});
    EXPECT_EQ(engine::Ref::liveObjectCount(), baseline);
}

TEST_F(HttpClientTest, HttpsChecksTheServersCertificate) {
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // picked.
    char folder[] = "/tmp/https-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string cert = std::string(folder) + "/cert.pem";
    std::string key = std::string(folder) + "/key.pem";
    // The certificate is self-signed, so it can serve as its own authority below. It names the IP
    // address as a subject alternative name, because the URL uses the address and not a host name.
    // The key is left without a passphrase so that the server can load it unattended.
    std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    {
        httplib::SSLServer server(cert.c_str(), key.c_str());
        server.Get("/secret", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("over tls", "text/plain");
        });
        server.set_keep_alive_max_count(1);
        int port = server.bind_to_any_port("127.0.0.1");
        std::thread thread([&server] { server.listen_after_bind(); });
        std::string url = "https://127.0.0.1:" + std::to_string(port) + "/secret";

        // A certificate nobody vouches for is refused...
        Outcome untrusted = fetch(url);
        // These are EXPECT and not ASSERT: an early return would destroy the thread while it is
        // still joinable, which terminates the program.
        EXPECT_FALSE(untrusted.succeeded);
        EXPECT_EQ(untrusted.body, "");
        // ...and accepted once its authority is the one configured.
        HttpClient::getInstance()->setCaCertificateFile(cert);
        Outcome trusted = fetch(url);
        EXPECT_TRUE(trusted.succeeded) << trusted.error;
        EXPECT_EQ(trusted.body, "over tls");

        server.stop();
        thread.join();
    }
    std::filesystem::remove_all(folder);
}

// A hook that notes what it sees and keeps requests off the network when asked to.
class NotingHook : public engine::HttpExchangeHook {
public:
    explicit NotingHook(bool keepOffNetwork) : keepOffNetwork_(keepOffNetwork) {}
    // Returning true holds the request back from the network; it then stays in flight until the
    // test calls answer() with this exchange number.
    bool willSend(unsigned long exchange, const HttpRequest& request) override {
        sent.push_back(std::to_string(exchange) + " " + request.getUrl());
        return keepOffNetwork_;
    }
    void willDeliver(unsigned long exchange, const HttpRequest& request,
                     const engine::HttpAnswer& answer) override {
        // Builds one line per delivery, such as "1 <url> done 200 hello 7". "done" speaks of the
        // transfer only, so a 404 also reads "done".
        delivered.push_back(std::to_string(exchange) + " " + request.getUrl() + " " +
                            (answer.transferDone ? "done " : "failed ") +
                            std::to_string(answer.responseCode) + " " +
                            std::string(answer.body.begin(), answer.body.end()));
    }
    std::vector<std::string> sent;
    std::vector<std::string> delivered;

private:
    bool keepOffNetwork_;
};

TEST_F(HttpClientTest, HookSeesEveryAnswerAsDeliveredNumberedInSendingOrder) {
    LoopbackServer server;
    NotingHook hook(false);
    HttpClient::getInstance()->setExchangeHook(&hook);
    // Each fetch completes before the next begins, so both the order of sending and the order of
    // delivery are fixed, and the numbers must be 1 and 2.
    EXPECT_TRUE(fetch(server.url("/hello?n=7")).succeeded);
    EXPECT_FALSE(fetch(server.url("/missing")).succeeded);
    // The hook is a local that ends before TearDown destroys the client, so it has to be taken out
    // here for the client not to keep a pointer to it.
    HttpClient::getInstance()->setExchangeHook(nullptr);
    EXPECT_EQ(hook.sent,
              (std::vector<std::string>{"1 " + server.url("/hello?n=7"), "2 " + server.url("/missing")}));
    EXPECT_EQ(hook.delivered,
              (std::vector<std::string>{"1 " + server.url("/hello?n=7") + " done 200 hello 7",
                                        "2 " + server.url("/missing") + " done 404 not here"}));
}

TEST_F(HttpClientTest, HookCanAnswerInPlaceOfTheNetworkAtTheNextFrame) {
    NotingHook hook(true);
    HttpClient* client = HttpClient::getInstance();
    client->setExchangeHook(&hook);
    Outcome outcome;
    // Nothing listens on port 1: only the hook's answer can make this succeed.
    get("http://127.0.0.1:1/today.php", outcome);
    // A request held back by the hook counts as in flight just like one on the network.
    EXPECT_EQ(client->getInFlightCount(), 1u);
    EXPECT_FALSE(client->answer(2, engine::HttpAnswer{true, 200, {}, ""})) << "no such exchange waits";
    // Accepting the answer only queues it: the call returns true, but the completion and the
    // hook's willDeliver wait for the frame below.
    ASSERT_TRUE(client->answer(1, engine::HttpAnswer{true, 200, {'2', '0', '3', '1'}, ""}));
    EXPECT_FALSE(outcome.delivered) << "answers are delivered in a frame, like fetched ones";
    engine::Director::getInstance()->mainLoop(1.0f / 60, false);
    client->setExchangeHook(nullptr);
    ASSERT_TRUE(outcome.delivered);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.body, "2031");
    EXPECT_EQ(hook.delivered, (std::vector<std::string>{"1 http://127.0.0.1:1/today.php done 200 2031"}));
    EXPECT_EQ(client->getInFlightCount(), 0u);
}

}  // namespace
