#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vi::platform::updates {

// Feeds and archives are signed with Ed25519ph (libsodium's multi-part signing): the data is
// hashed as it streams past, so a download is verified without holding it in memory.
using PublicKey = std::array<unsigned char, crypto_sign_PUBLICKEYBYTES>;
using SecretKey = std::array<unsigned char, crypto_sign_SECRETKEYBYTES>;
using Signature = std::array<unsigned char, crypto_sign_BYTES>;

// How a feed's signature checked out; the numbers are what the update test reports.
enum class SignatureStatus : int { unsigned_ = 0, valid = 1, invalid = 2 };

// libsodium must be initialised once before any of this; safe to call from any thread.
void ensureSodium();

// Standard base64 with padding; none when the text is not base64. Surrounding white space
// (a trailing line feed in a .sig file) is ignored.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::span<const unsigned char> bytes);
std::string encodeBase64(std::string_view bytes);
template <std::size_t N>
std::string encodeBase64(const std::array<unsigned char, N>& bytes) {
    return encodeBase64(std::span<const unsigned char>(bytes));
}

// A key or signature from base64 of exactly the right length.
std::optional<PublicKey> publicKeyFromBase64(std::string_view text);
std::optional<SecretKey> secretKeyFromBase64(std::string_view text);
std::optional<Signature> signatureFromBase64(std::string_view text);

class StreamVerifier {
public:
    explicit StreamVerifier(const PublicKey& key);
    void update(std::string_view bytes);
    // Consumes the verifier: true when `signature` signs everything given to update().
    bool finish(const Signature& signature);

private:
    PublicKey key_;
    crypto_sign_state state_{};
};

class StreamSigner {
public:
    explicit StreamSigner(const SecretKey& key);
    ~StreamSigner();
    StreamSigner(const StreamSigner&) = delete;
    StreamSigner& operator=(const StreamSigner&) = delete;
    void update(std::string_view bytes);
    Signature finish();

private:
    SecretKey key_;
    crypto_sign_state state_{};
};

struct KeyPair {
    PublicKey publicKey{};
    SecretKey secretKey{};
};
KeyPair makeKeyPair();

// One-shot forms for small data (a feed).
Signature sign(std::string_view bytes, const SecretKey& key);
bool verify(std::string_view bytes, const Signature& signature, const PublicKey& key);

// The status of a feed whose .sig file held `signatureText` (none when there was no .sig).
SignatureStatus feedSignatureStatus(std::string_view feed, const std::optional<std::string>& signatureText,
                                    const PublicKey& key);

} // namespace vi::platform::updates
