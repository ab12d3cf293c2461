/*
 * Serves set responses on a loopback port from one background thread. The constructor binds and
 * listens, then starts serve(), which accepts one client at a time and hands it to answer();
 * answer reads the request head, records its path, copies the response set for it under the mutex
 * and writes it with whatever faults it asks for. Every blocking wait also watches the read end of
 * a pipe, and the destructor writes one byte to it, so the thread leaves any wait and can be
 * joined before the sockets are closed.
 */
#include "Support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace vi::test {

namespace {

// Past this many bytes the head is parsed as it stands, whether or not its blank line came.
constexpr std::size_t maxRequestBytes = 16 * 1024;

std::string reasonFor(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    // Any other status still gets a reason phrase, since the status line needs one.
    default: return "Status";
    }
}

int loopbackSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The zeroed port lets the kernel pick a free one; getsockname then reads back which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot open a loopback socket");
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    listener_ = loopbackSocket(port_);
    // Up to 16 connections can wait while one is being answered.
    if (::listen(listener_, 16) != 0 || ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot listen on a loopback socket");
    }
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    const char stop = 1;
    // The byte is never read, so the pipe stays readable and every later wait on it also sees the
    // stop.
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
    thread_.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::uint16_t LoopbackHttpServer::closedPort() {
    std::uint16_t port = 0;
    ::close(loopbackSocket(port));
    return port;
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::set(const std::string& path, LoopbackResponse response) {
    std::lock_guard lock(mutex_);
    responses_[path] = std::move(response);
}

std::vector<std::string> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LoopbackHttpServer::requestsFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(requests_.begin(), requests_.end(), path));
}

bool LoopbackHttpServer::pause(std::chrono::milliseconds duration) const {
    pollfd stop{stopPipe_[0], POLLIN, 0};
    // poll returns 0 only on timeout; a readable stop pipe makes it return 1.
    return ::poll(&stop, 1, static_cast<int>(duration.count())) == 0;
}

bool LoopbackHttpServer::waitWritable(int client) const {
    pollfd fds[2] = {{client, POLLOUT, 0}, {stopPipe_[0], POLLIN, 0}};
    // False when the stop came, or the client errored or hung up without becoming writable.
    return ::poll(fds, 2, -1) > 0 && fds[1].revents == 0 && (fds[0].revents & POLLOUT) != 0;
}

void LoopbackHttpServer::serve() {
    while (true) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // A poll error or the stop ends the thread; a failed accept is just skipped.
        if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) {
            return;
        }
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            answer(client);
            ::close(client);
        }
    }
}

void LoopbackHttpServer::answer(int client) {
    std::string request;
    char buffer[4096];
    // Only the head is read; any request body is ignored.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < maxRequestBytes) {
        pollfd fds[2] = {{client, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0 || fds[1].revents != 0) {
            return;
        }
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        request.append(buffer, static_cast<std::size_t>(got));
    }
    const auto firstSpace = request.find(' ');
    const auto secondSpace = request.find(' ', firstSpace + 1);
    // The path is the text between the first two spaces, so "GET /a?b HTTP/1.1" gives "/a?b",
    // query included, and only an exact match finds a response.
    const std::string path = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // The response is copied under the lock, so a set() from the test during sending does not
    // change what goes out.
    LoopbackResponse response = LoopbackResponse::withStatus(404);
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        if (const auto found = responses_.find(path); found != responses_.end()) {
            response = found->second;
        }
    }
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonFor(response.status) + "\r\n";
    // The announced length can differ from what is sent, so a test can fake a short or overlong
    // body.
    head += "Content-Length: " + std::to_string(response.contentLength.value_or(response.body.size())) + "\r\n";
    if (!response.location.empty()) {
        head += "Location: " + response.location + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    // closeAfter is capped at the body's size.
    std::size_t bodyBytes = response.closeAfter.value_or(response.body.size());
    bodyBytes = std::min(bodyBytes, response.body.size());
    // A stalling response sends no body bytes at all.
    const std::string_view body(response.body.data(), response.stall ? 0 : bodyBytes);
    const auto sendAll = [&](std::string_view bytes) {
        while (!bytes.empty()) {
            if (!waitWritable(client)) {
                return false;
            }
            const ssize_t put = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (put <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
        return true;
    };
    if (!sendAll(head)) {
        return;
    }
    if (response.stall) {
        // Silent until the client hangs up or the server stops.
        pollfd fds[2] = {{client, POLLIN | POLLRDHUP, 0}, {stopPipe_[0], POLLIN, 0}};
        ::poll(fds, 2, -1);
        return;
    }
    // Without dripBytes the body goes out as one piece; the piece is at least 1, so the offset
    // always advances.
    const std::size_t piece = response.dripBytes > 0 ? response.dripBytes : std::max<std::size_t>(body.size(), 1);
    for (std::size_t offset = 0; offset < body.size(); offset += piece) {
        // The pause comes only between pieces, not before the first; a stop during it abandons the
        // rest.
        if (offset > 0 && response.dripInterval.count() > 0 && !pause(response.dripInterval)) {
            return;
        }
        if (!sendAll(body.substr(offset, piece))) {
            return;
        }
    }
    ::shutdown(client, SHUT_WR);
}

} // namespace vi::test
