// Ed25519 signatures of a release.

#include "ReleaseKey.h"
#include "updater/core/Signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace brennix::updater {
namespace {

using KeyPair = test::ReleaseKey;

// A program with zero bytes inside, and an empty message, both verify, so lengths come from the
// strings and not from a terminating NUL.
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

// Every change fails: other bytes, another key's signature, a signature one byte short or one byte
// long, an empty signature, and a single flipped bit.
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
    // Blanks and a trailing CRLF around the base64 are ignored, and the decoded key equals the raw
    // public key bytes.
    const auto key = decodePublicKey("  " + keys.publicBase64() + "\r\n");
    ASSERT_TRUE(key);
    EXPECT_TRUE(std::equal(key->begin(), key->end(), keys.publicBytes()));
    EXPECT_EQ(decodePublicKey(""), std::nullopt);
    EXPECT_EQ(decodePublicKey("not base64 at all!"), std::nullopt);
    EXPECT_EQ(decodePublicKey("AAAA"), std::nullopt);  // three bytes
    // Thirty-five bytes are refused as well: only exactly 32 bytes decode to a key.
    EXPECT_EQ(decodePublicKey(keys.publicBase64() + "AAAA"), std::nullopt);
}

// The statement is four lines, each ending in a newline: a fixed header, then the path, the
// version and the SHA-256 in lowercase hex.
TEST(ReleaseStatement, NamesPathVersionAndHash) {
    // The text scripts/sign-release signs (SHA-256 of "abc" from FIPS 180-2).
    EXPECT_EQ(releaseStatement("/pay/updata/set.txt", "1.3", sha256Of("abc")),
              "Brennix release\n"
              "path=/pay/updata/set.txt\n"
              "version=1.3\n"
              "sha256=ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n");
    // Hashing piece by piece gives the same digest.
    Sha256Stream stream;
    // Adding "a" and then "bc" must finish to the same digest as hashing "abc" in one piece.
    stream.add("a", 1);
    stream.add("bc", 2);
    EXPECT_EQ(stream.finish(), sha256Of("abc"));
}

}  // namespace
}  // namespace brennix::updater
