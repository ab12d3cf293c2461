#pragma once

#include "Platform/Updates/UpdateSignature.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace vi::platform::updates {

// Hashes a download for its signature on a thread of its own ("vi.update.hash"), so checking
// costs no time beside receiving the bytes. Used from one thread.
class ParallelVerifier {
public:
    explicit ParallelVerifier(const PublicKey& key);
    ~ParallelVerifier();
    ParallelVerifier(const ParallelVerifier&) = delete;
    ParallelVerifier& operator=(const ParallelVerifier&) = delete;

    void update(std::string_view bytes);
    // Waits for the hashing of everything given and checks the signature.
    bool finish(const Signature& signature);

private:
    void hashLoop();
    void handOver();

    StreamVerifier verifier_;
    std::string gathering_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pending_;
    std::size_t pendingBytes_ = 0;
    bool ended_ = false;
    std::thread thread_;
};

} // namespace vi::platform::updates
