/*
 * Tests update signing. sign makes a signature over a prehashed message. verify checks it in one
 * piece, and StreamVerifier checks it from chunks fed through update before finish.
 * feedSignatureStatus classifies a feed's optional .sig text as unsigned, valid or invalid. The
 * Base64 helpers carry keys and signatures to and from text.
 */
#include "Platform/Updates/UpdateSignature.h"

#include <gtest/gtest.h>

namespace vi::platform::updates {
namespace {

TEST(UpdateSignature, StreamedSignatureMatchesOnlyTheSameBytesAndKey) {
    const KeyPair keys = makeKeyPair();
    const KeyPair other = makeKeyPair();
    const std::string data = "release bytes " + std::string(100'000, 'r');

    // Signed in one piece, verified in uneven pieces: the hash does not care how bytes arrive.
    const Signature signature = sign(data, keys.secretKey);
    StreamVerifier verifier(keys.publicKey);
    // The data is 14 + 100000 = 100014 bytes, so it splits into 12 chunks of 7777 and a short last
    // chunk of 6690, which substr clamps.
    for (std::size_t at = 0; at < data.size(); at += 7777) {
        verifier.update(std::string_view(data).substr(at, 7777));
    }
    EXPECT_TRUE(verifier.finish(signature));

    std::string flippedData = data;
    // One flipped bit in the data, one in the signature, or a different key must each on its own
    // fail verification.
    flippedData[50'000] ^= 1;
    Signature flippedSignature = signature;
    flippedSignature[10] ^= 1;
    EXPECT_FALSE(verify(flippedData, signature, keys.publicKey));
    EXPECT_FALSE(verify(data, flippedSignature, keys.publicKey));
    EXPECT_FALSE(verify(data, signature, other.publicKey));
    // A plain (not prehashed) signature of the same bytes is not accepted either.
    Signature plain{};
    // crypto_sign_detached makes libsodium's ordinary Ed25519 signature over the raw bytes; verify
    // expects the prehashed form, so this one must be rejected.
    crypto_sign_detached(plain.data(), nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         keys.secretKey.data());
    EXPECT_FALSE(verify(data, plain, keys.publicKey));
}

TEST(UpdateSignature, FeedStatusTellsUnsignedValidAndInvalid) {
    const KeyPair keys = makeKeyPair();
    const std::string feed = R"({"items":[]})";
    const std::string good = encodeBase64(sign(feed, keys.secretKey));
    const std::string foreign = encodeBase64(sign(feed, makeKeyPair().secretKey));
    struct Case {
        std::optional<std::string> signatureFile;
        SignatureStatus status;
    };
    // Only an absent file counts as unsigned; an empty, truncated, overlong or non-Base64 file is
    // invalid. A trailing line feed is tolerated.
    const Case cases[] = {
        {std::nullopt, SignatureStatus::unsigned_},
        {good, SignatureStatus::valid},
        {good + "\n", SignatureStatus::valid},            // a .sig file ends with a line feed
        {foreign, SignatureStatus::invalid},
        {good.substr(0, 40), SignatureStatus::invalid},   // short
        {"not base64 at all!", SignatureStatus::invalid},
        {std::string(), SignatureStatus::invalid},
        {encodeBase64(std::string(65, 'x')), SignatureStatus::invalid}, // long
    };
    for (const Case& c : cases) {
        EXPECT_EQ(feedSignatureStatus(feed, c.signatureFile, keys.publicKey), c.status)
            << c.signatureFile.value_or("(none)");
    }
}

TEST(UpdateSignature, KeysRoundTripThroughBase64) {
    const KeyPair keys = makeKeyPair();
    EXPECT_EQ(publicKeyFromBase64(encodeBase64(keys.publicKey)), keys.publicKey);
    EXPECT_EQ(secretKeyFromBase64(encodeBase64(keys.secretKey)), keys.secretKey);
    // A secret key is longer than a public key, so decoding it as a public key is refused on
    // length.
    EXPECT_EQ(publicKeyFromBase64(encodeBase64(keys.secretKey)), std::nullopt);
    EXPECT_EQ(publicKeyFromBase64(""), std::nullopt);
    EXPECT_EQ(decodeBase64("aGVsbG8="), "hello");
    EXPECT_EQ(decodeBase64("aGVsbG8"), std::nullopt); // padding is required
}

} // namespace
} // namespace vi::platform::updates
