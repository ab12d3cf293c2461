#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vi::test {

// What the server answers for one path, and the faults it fakes.
struct LoopbackResponse {
    int status = 200;
    std::string body;
    std::optional<std::uint64_t> contentLength; // announced length; the body's own when none
    std::optional<std::size_t> closeAfter;      // hang up after this many body bytes
    bool stall = false;                         // send the head, then nothing until stopped
    std::size_t dripBytes = 0;                  // send the body in pieces this large …
    std::chrono::milliseconds dripInterval{0};  // … this far apart
    std::string location;                       // a redirect's target (give a 3xx status)

    static LoopbackResponse ok(std::string body) {
        LoopbackResponse response;
        response.body = std::move(body);
        return response;
    }
    static LoopbackResponse withStatus(int status) {
        LoopbackResponse response;
        response.status = status;
        response.body = "no";
        return response;
    }
    static LoopbackResponse redirect(std::string to) {
        LoopbackResponse response = withStatus(302);
        response.location = std::move(to);
        return response;
    }
};

// An HTTP/1.1 server on 127.0.0.1 (a free port) answering GET requests, one connection at a
// time, on one thread. Paths it was not told about get 404. Every request's path is recorded.
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path) const;
    void set(const std::string& path, LoopbackResponse response);
    std::vector<std::string> requests() const;
    std::size_t requestsFor(const std::string& path) const;

    // A loopback port that nothing listens on, for a refused connection.
    static std::uint16_t closedPort();

private:
    void serve();
    void answer(int client);
    bool waitWritable(int client) const;
    bool pause(std::chrono::milliseconds duration) const; // false when stopped meanwhile

    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, LoopbackResponse> responses_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace vi::test
