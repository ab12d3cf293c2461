/*
 * Wraps libsodium for the updater: base64 in both directions, parsing of fixed-size keys and
 * signatures, streaming Ed25519ph signing and verifying, and one-shot forms built on the streaming
 * classes. Each path into libsodium first passes through ensureSodium, either directly or through
 * the decoder or constructor it calls, and sodium_init runs once per process. A StreamSigner or
 * StreamVerifier starts its state in the constructor, takes any number of update calls, then one
 * finish call. feedSignatureStatus joins parsing and verifying into a three-way result.
 */
#include "Platform/Updates/UpdateSignature.h"

#include <cstdlib>
#include <mutex>

namespace vi::platform::updates {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    // An all-white-space text gives an empty view.
    if (first == std::string_view::npos) {
        return {};
    }
    // For "  ab\n", first is 2 and the last non-space is 3, so the length is 2 and the result is
    // "ab".
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

template <typename Bytes>
std::optional<Bytes> fixedFromBase64(std::string_view text) {
    const auto bytes = decodeBase64(text);
    // tuple_size_v gives the array's length, so base64 of 31 or 33 bytes for a 32-byte key is
    // refused rather than padded or cut.
    if (!bytes || bytes->size() != std::tuple_size_v<Bytes>) {
        return std::nullopt;
    }
    Bytes result{};
    // decodeBase64 returns a std::string, so the bytes are copied as char into the unsigned array.
    std::copy(bytes->begin(), bytes->end(), reinterpret_cast<char*>(result.data()));
    return result;
}

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

} // namespace

void ensureSodium() {
    static std::once_flag once;
    // call_once makes concurrent first callers wait for the single initialisation.
    std::call_once(once, [] {
        // sodium_init returns 1 when libsodium is already initialised. Only a negative result
        // means failure.
        if (sodium_init() < 0) {
            // Without a working random source no key can be made and nothing can be trusted.
            std::abort();
        }
    });
}

std::optional<std::string> decodeBase64(std::string_view text) {
    ensureSodium();
    text = trimmed(text);
    // Four base64 characters carry at most three bytes, and the extra 3 covers a trailing partial
    // group. For example, 44 characters give a 36-byte buffer that decodes to 32 bytes.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // No characters are ignored inside the text. The end check refuses valid base64 that is
    // followed by other characters, instead of stopping quietly at them.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

std::string encodeBase64(std::span<const unsigned char> bytes) {
    ensureSodium();
    // The encoded length counts a terminating zero, which is cut off below.
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1); // the terminating zero
    return text;
}

std::string encodeBase64(std::string_view bytes) { return encodeBase64(std::span(bytesOf(bytes), bytes.size())); }

std::optional<PublicKey> publicKeyFromBase64(std::string_view text) { return fixedFromBase64<PublicKey>(text); }
std::optional<SecretKey> secretKeyFromBase64(std::string_view text) { return fixedFromBase64<SecretKey>(text); }
std::optional<Signature> signatureFromBase64(std::string_view text) { return fixedFromBase64<Signature>(text); }

StreamVerifier::StreamVerifier(const PublicKey& key) : key_(key) {
    ensureSodium();
    crypto_sign_init(&state_);
}

void StreamVerifier::update(std::string_view bytes) { crypto_sign_update(&state_, bytesOf(bytes), bytes.size()); }

bool StreamVerifier::finish(const Signature& signature) {
    // crypto_sign_final_verify returns 0 only when the signature matches the streamed bytes under
    // key_.
    return crypto_sign_final_verify(&state_, signature.data(), key_.data()) == 0;
}

StreamSigner::StreamSigner(const SecretKey& key) : key_(key) {
    ensureSodium();
    crypto_sign_init(&state_);
}

// Wipes the signer's own copy of the secret key when the signer is destroyed.
StreamSigner::~StreamSigner() { sodium_memzero(key_.data(), key_.size()); }

void StreamSigner::update(std::string_view bytes) { crypto_sign_update(&state_, bytesOf(bytes), bytes.size()); }

Signature StreamSigner::finish() {
    Signature signature{};
    // The signature length output is skipped because Signature already has the fixed size.
    crypto_sign_final_create(&state_, signature.data(), nullptr, key_.data());
    return signature;
}

KeyPair makeKeyPair() {
    ensureSodium();
    KeyPair pair;
    crypto_sign_keypair(pair.publicKey.data(), pair.secretKey.data());
    return pair;
}

// The one-shot forms go through the streaming classes, so they make and accept the same prehashed
// signatures as a streamed archive.
Signature sign(std::string_view bytes, const SecretKey& key) {
    StreamSigner signer(key);
    signer.update(bytes);
    return signer.finish();
}

bool verify(std::string_view bytes, const Signature& signature, const PublicKey& key) {
    StreamVerifier verifier(key);
    verifier.update(bytes);
    return verifier.finish(signature);
}

SignatureStatus feedSignatureStatus(std::string_view feed, const std::optional<std::string>& signatureText,
                                    const PublicKey& key) {
    if (!signatureText) {
        // A missing .sig file is reported apart from a bad one.
        return SignatureStatus::unsigned_;
    }
    const auto signature = signatureFromBase64(*signatureText);
    // Signature text that does not parse counts as invalid, the same as a mismatch.
    return signature && verify(feed, *signature, key) ? SignatureStatus::valid : SignatureStatus::invalid;
}

} // namespace vi::platform::updates
