#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

using CURLM = void;

namespace vi::platform::updates {

// What the engine may fetch from: HTTPS anywhere; plain HTTP only from this machine's loopback
// addresses, and only in builds that trust a test key.
struct FetchPolicy {
    bool allowLoopbackHttp = false;
};

// Whether `url` may be fetched under `policy`.
bool isFetchAllowed(std::string_view url, const FetchPolicy& policy);

struct FetchLimits {
    std::uint64_t maxBytes = 0;                 // more body than this fails the transfer
    std::optional<std::uint64_t> exactBytes;    // the body must be exactly this long
};

struct FetchResult {
    enum class Outcome { ok, notFound, failed, cancelled };
    Outcome outcome = Outcome::failed;
    std::string error; // for people, when not ok
    explicit operator bool() const { return outcome == Outcome::ok; }
};

// HTTP(S) transfers on the calling thread, one at a time, that another thread can cancel at
// any moment, even while the server says nothing. At most three redirects are followed, and
// only to the same scheme, host and port.
class HttpFetcher {
public:
    explicit HttpFetcher(FetchPolicy policy);
    ~HttpFetcher();
    HttpFetcher(const HttpFetcher&) = delete;
    HttpFetcher& operator=(const HttpFetcher&) = delete;

    // Streams the body of `url` to `sink`; a false answer from the sink ends the transfer as
    // failed with `sinkError`.
    FetchResult fetch(const std::string& url, const FetchLimits& limits,
                      const std::function<bool(std::string_view)>& sink, const std::string& sinkError = {});

    // Fetches a small body into memory.
    FetchResult fetchText(const std::string& url, std::uint64_t maxBytes, std::string& body);

    // From any thread: the running transfer, and every later one until clearCancel(), ends as
    // cancelled at once.
    void cancel();
    void clearCancel();
    bool cancelled() const { return cancelled_.load(); }

private:
    FetchResult fetchOnce(const std::string& url, const FetchLimits& limits,
                          const std::function<bool(std::string_view)>& sink, const std::string& sinkError,
                          std::string& redirect);

    FetchPolicy policy_;
    CURLM* multi_ = nullptr;
    std::atomic<bool> cancelled_{false};
};

} // namespace vi::platform::updates
