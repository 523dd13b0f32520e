// Ed25519 signatures of the program files.

#include "updater/core/Signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace brennix::updater {
namespace {

struct KeyPair {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    KeyPair() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
    }
    std::string publicBase64() const {
        char text[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES,
                                            sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(text, sizeof text, publicKey, sizeof publicKey,
                          sodium_base64_VARIANT_ORIGINAL);
        return text;
    }
    std::string sign(const std::string& message) const {
        std::string signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                             secretKey);
        return signature;
    }
};

TEST(Signature, AValidSignatureVerifies) {
    KeyPair keys;
    const auto key = decodePublicKey(keys.publicBase64());
    ASSERT_TRUE(key);
    const std::string program = std::string(
                                    "\x7f"
                                    "ELF",
                                    4) +
                                std::string(1000, '\0') + "code";
    EXPECT_TRUE(signatureValid(program, keys.sign(program), *key));
    EXPECT_TRUE(signatureValid("", keys.sign(""), *key));
}

TEST(Signature, AnythingElseFails) {
    KeyPair keys, other;
    const auto key = decodePublicKey(keys.publicBase64());
    ASSERT_TRUE(key);
    const std::string program = "the program";
    const std::string signature = keys.sign(program);
    EXPECT_FALSE(signatureValid("the programme", signature, *key));    // changed file
    EXPECT_FALSE(signatureValid(program, other.sign(program), *key));  // another key
    EXPECT_FALSE(signatureValid(program, signature.substr(0, 63), *key));
    EXPECT_FALSE(signatureValid(program, signature + "x", *key));
    EXPECT_FALSE(signatureValid(program, "", *key));
    std::string flipped = signature;
    flipped[10] ^= 1;
    EXPECT_FALSE(signatureValid(program, flipped, *key));
}

TEST(PublicKey, ReadsBase64OfThirtyTwoBytes) {
    KeyPair keys;
    const auto key = decodePublicKey("  " + keys.publicBase64() + "\r\n");
    ASSERT_TRUE(key);
    EXPECT_TRUE(std::equal(key->begin(), key->end(), keys.publicKey));
    EXPECT_EQ(decodePublicKey(""), std::nullopt);
    EXPECT_EQ(decodePublicKey("not base64 at all!"), std::nullopt);
    EXPECT_EQ(decodePublicKey("AAAA"), std::nullopt);  // three bytes
    EXPECT_EQ(decodePublicKey(keys.publicBase64() + "AAAA"), std::nullopt);
}

}  // namespace
}  // namespace brennix::updater
