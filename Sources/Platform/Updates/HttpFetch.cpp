/*
 * Fetches one address over libcurl within a policy, a byte limit and a cancel flag. fetch checks
 * every address against the policy and against the first address's scheme, host and port, and
 * follows redirects by hand; fetchOnce runs one request on the fetcher's multi handle, polling so
 * that cancel() from another thread wakes it. receive, the write callback, checks status and
 * announced size at the first body bytes, enforces the cap and streams bytes to the sink. A
 * Transfer carries the state that fetchOnce and receive share for one request.
 */
#include "Platform/Updates/HttpFetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vi::platform::updates {

namespace {

// Hops after the first request: fetch tries at most maxRedirects + 1 addresses.
constexpr int maxRedirects = 3;
constexpr long connectTimeoutSeconds = 15;
// A transfer slower than this for that long is dead: a release at 1 KB/s would take days.
constexpr long lowSpeedBytesPerSecond = 1024;
constexpr long lowSpeedSeconds = 30;
// How long one wait for network activity lasts; a cancel wakes it at once regardless.
constexpr int pollMilliseconds = 1000;

// curl_global_init must run before other curl use; call_once runs it exactly once even when
// fetchers are made on several threads.
void ensureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
    std::string scheme, host, port;
};

// Empty when libcurl's URL parser rejects the address or any of the three parts cannot be read.
std::optional<UrlParts> partsOf(std::string_view url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    UrlParts parts;
    const auto part = [&handle](CURLUPart which, std::string& into, unsigned flags) {
        char* text = nullptr;
        if (curl_url_get(handle.get(), which, &text, flags) != CURLUE_OK) {
            return false;
        }
        into = text;
        curl_free(text);
        return true;
    };
    if (!part(CURLUPART_SCHEME, parts.scheme, 0) || !part(CURLUPART_HOST, parts.host, 0) ||
        !part(CURLUPART_PORT, parts.port, CURLU_DEFAULT_PORT)) {
        return std::nullopt;
    }
    return parts;
}

// Reached by receive through CURLOPT_WRITEDATA; the limits and sink pointers refer to fetchOnce's
// arguments and are used only while it runs.
struct Transfer {
    const FetchLimits* limits = nullptr;
    const std::function<bool(std::string_view)>* sink = nullptr;
    CURL* easy = nullptr;
    std::uint64_t received = 0;
    bool checkedHead = false;
    long status = 0;
    std::string error;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    // Runs at the first body bytes, when the status is already known. Automatic redirects are off,
    // so each Transfer sees one response. An unknown length reads as -1 and skips the size check.
    if (!transfer.checkedHead) {
        transfer.checkedHead = true;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &transfer.status);
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (transfer.status == 200 && announced >= 0 && transfer.limits->exactBytes &&
            static_cast<std::uint64_t>(announced) != *transfer.limits->exactBytes) {
            transfer.error = "The server announced another size than the update feed.";
            // Makes curl end the transfer with CURLE_WRITE_ERROR, which fetchOnce reports as
            // transfer.error.
            return CURL_WRITEFUNC_ERROR;
        }
    }
    if (transfer.status != 200) {
        // Returning the full count lets curl read the rest of such a body without counting or
        // storing it.
        return bytes; // the body of a redirect or an error page is not the file
    }
    transfer.received += bytes;
    // exactBytes, when set, replaces maxBytes as the cap: with exactBytes 5000, byte 5001 fails
    // here, while a body that stops short is caught by fetchOnce after the transfer.
    const std::uint64_t cap = transfer.limits->exactBytes.value_or(transfer.limits->maxBytes);
    if (transfer.received > cap) {
        transfer.error = transfer.limits->exactBytes ? "The download is longer than the update feed says."
                                                     : "The server sent more than expected.";
        return CURL_WRITEFUNC_ERROR;
    }
    // The sink's refusal leaves transfer.error empty, so fetchOnce reports the caller's sinkError
    // instead.
    if (!(*transfer.sink)(std::string_view(data, bytes))) {
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

std::string describe(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return "The update server cannot be reached.";
    case CURLE_OPERATION_TIMEDOUT:
        return "The update server stopped answering.";
    case CURLE_PARTIAL_FILE:
        return "The download was cut short.";
    default:
        return std::string("The download failed: ") + curl_easy_strerror(code) + ".";
    }
}

} // namespace

bool isFetchAllowed(std::string_view url, const FetchPolicy& policy) {
    const auto parts = partsOf(url);
    if (!parts) {
        return false;
    }
    if (parts->scheme == "https") {
        return true;
    }
    // Hosts are compared as libcurl spells them, an IPv6 literal with its brackets; a name such as
    // "localhost" is refused.
    return policy.allowLoopbackHttp && parts->scheme == "http" &&
           (parts->host == "127.0.0.1" || parts->host == "[::1]");
}

HttpFetcher::HttpFetcher(FetchPolicy policy) : policy_(policy) {
    ensureCurl();
    // One multi handle serves every transfer of this fetcher, one easy handle at a time, so
    // cancel() has a single handle to wake.
    multi_ = curl_multi_init();
}

HttpFetcher::~HttpFetcher() { curl_multi_cleanup(multi_); }

void HttpFetcher::cancel() {
    // The flag is stored before the wakeup so the loop woken from curl_multi_poll sees it on its
    // next check.
    cancelled_.store(true);
    curl_multi_wakeup(multi_);
}

void HttpFetcher::clearCancel() { cancelled_.store(false); }

FetchResult HttpFetcher::fetchText(const std::string& url, std::uint64_t maxBytes, std::string& body) {
    body.clear();
    FetchLimits limits;
    limits.maxBytes = maxBytes;
    // body was cleared first, so after a failure it holds only what arrived before the failure.
    return fetch(url, limits, [&body](std::string_view bytes) {
        body.append(bytes);
        return true;
    });
}

FetchResult HttpFetcher::fetch(const std::string& url, const FetchLimits& limits,
                               const std::function<bool(std::string_view)>& sink, const std::string& sinkError) {
    // Parsed once: every hop, the first included, must match it; an address that fails to parse
    // fails at hop 0 as not allowed.
    const auto origin = partsOf(url);
    std::string next = url;
    for (int hop = 0; hop <= maxRedirects; ++hop) {
        const auto parts = partsOf(next);
        if (!origin || !parts || !isFetchAllowed(next, policy_) || parts->scheme != origin->scheme ||
            parts->host != origin->host || parts->port != origin->port) {
            return {FetchResult::Outcome::failed,
                    hop == 0 ? "The update address is not allowed." : "The update server redirected elsewhere."};
        }
        std::string redirect;
        FetchResult result = fetchOnce(next, limits, sink, sinkError, redirect);
        // fetchOnce fills redirect only for a 3xx answer with a location; any other result, good
        // or bad, ends the loop.
        if (redirect.empty()) {
            return result;
        }
        next = std::move(redirect);
    }
    return {FetchResult::Outcome::failed, "The update server redirected too often."};
}

FetchResult HttpFetcher::fetchOnce(const std::string& url, const FetchLimits& limits,
                                   const std::function<bool(std::string_view)>& sink, const std::string& sinkError,
                                   std::string& redirect) {
    // A fresh handle and Transfer per hop, so received counts only the final response's body.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    Transfer transfer;
    transfer.limits = &limits;
    transfer.sink = &sink;
    transfer.easy = easy.get();
    // The protocol lists make curl itself refuse other schemes, on top of the policy check in
    // fetch.
    const char* protocols = policy_.allowLoopbackHttp ? "http,https" : "https";
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(easy.get(), CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 0L); // followed by hand, after checking
    curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    curl_easy_setopt(easy.get(), CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond);
    curl_easy_setopt(easy.get(), CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    // Keeps curl from using signals for its timeouts, which a program with several threads needs.
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy.get(), CURLOPT_USERAGENT, "Vavod Idiriz updater");

    curl_multi_add_handle(multi_, easy.get());
    CURLcode code = CURLE_OK;
    bool cancelled = false;
    while (true) {
        // Checked before each step; a cancel during the poll wakes it, so the loop ends within one
        // step.
        if (cancelled_.load()) {
            cancelled = true;
            break;
        }
        int running = 0;
        curl_multi_perform(multi_, &running);
        // No running transfer means this one finished; its DONE message holds the result code, and
        // every queued message is read so none is left for the next request.
        if (running == 0) {
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy.get()) {
                    code = message->data.result;
                }
            }
            break;
        }
        curl_multi_poll(multi_, nullptr, 0, pollMilliseconds, nullptr);
    }
    curl_multi_remove_handle(multi_, easy.get());

    if (cancelled) {
        return {FetchResult::Outcome::cancelled, "The update was cancelled."};
    }
    if (code == CURLE_WRITE_ERROR) {
        return {FetchResult::Outcome::failed, transfer.error.empty() ? sinkError : transfer.error};
    }
    if (code != CURLE_OK) {
        return {FetchResult::Outcome::failed, describe(code)};
    }
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // CURLINFO_REDIRECT_URL gives the location resolved against the request even though curl does
    // not follow it.
    if (status >= 300 && status < 400) {
        char* location = nullptr;
        curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &location);
        if (location == nullptr) {
            return {FetchResult::Outcome::failed, "The update server redirected nowhere."};
        }
        redirect = location;
        // redirect is set, so fetch ignores this default result and moves to the next hop.
        return {};
    }
    if (status == 404) {
        return {FetchResult::Outcome::notFound, "The update server has no such file (404)."};
    }
    if (status != 200) {
        return {FetchResult::Outcome::failed, "The update server answered " + std::to_string(status) + "."};
    }
    // Only a short body reaches here: one longer than exactBytes already failed in receive.
    if (limits.exactBytes && transfer.received != *limits.exactBytes) {
        return {FetchResult::Outcome::failed, "The download is shorter than the update feed says."};
    }
    return {FetchResult::Outcome::ok, {}};
}

} // namespace vi::platform::updates
