#pragma once

// Header only: a suite that includes it links cpp-httplib and Threads itself (see
// tests/scenarios/datecheck/CMakeLists.txt).

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// The date service on loopback: answers GET /today.php with a reply text and counts its requests.
class DateService {
public:
    explicit DateService(std::string reply) : reply_(std::move(reply)) {
        server_.Get("/today.php", [this](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            std::lock_guard<std::mutex> lock(mutex_);
            response.set_content(reply_, "text/plain");
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~DateService() {
        server_.stop();
        thread_.join();
    }
    DateService(const DateService&) = delete;
    DateService& operator=(const DateService&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests() const { return requests_; }
    // What the next requests are answered with.
    void setReply(std::string reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = std::move(reply);
    }

private:
    httplib::Server server_;
    std::mutex mutex_;
    std::string reply_;
    std::atomic<int> requests_{0};
    int port_ = 0;
    std::thread thread_;
};
