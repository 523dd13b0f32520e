/*
 * Checks releases with libsodium. decodePublicKey turns the Base64 setting into a 32-byte Ed25519
 * key, and Sha256Stream hashes bytes as they arrive. releaseStatement builds the text naming path,
 * version and lowercase hex digest, and signatureValid verifies a detached 64-byte signature over
 * such a text under the key.
 */
#include "updater/core/Signature.h"

#include "core/Text.h"

#include <sodium.h>

namespace brennix::updater {

std::optional<PublicKey> decodePublicKey(std::string_view base64) {
    const std::string text = trimmed(base64);
    // sodium_init returns 1 when it has already run, so only a negative result fails; calling it
    // on each use needs no separate setup.
    if (text.empty() || sodium_init() < 0) return std::nullopt;
    // The buffer is larger than a key, so a longer text still decodes and is then refused by the
    // length test.
    unsigned char bytes[64];
    std::size_t length = 0;
    if (sodium_base642bin(bytes, sizeof bytes, text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != crypto_sign_PUBLICKEYBYTES)
        return std::nullopt;
    PublicKey key{};
    std::copy(bytes, bytes + length, key.begin());
    return key;
}

bool signatureValid(std::string_view message, std::string_view signature, const PublicKey& key) {
    // A signature that is not exactly 64 bytes is refused before any verification; an empty
    // message is still verified.
    if (signature.size() != crypto_sign_BYTES || sodium_init() < 0) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.data()) == 0;
}

std::string releaseStatement(std::string_view serverPath, std::string_view version,
                             const Sha256& digest) {
    // Two hex digits per digest byte, plus the terminator sodium_bin2hex writes.
    char hex[2 * 32 + 1];
    sodium_bin2hex(hex, sizeof hex, digest.data(), digest.size());
    // Any change in path, version or digest changes the signed bytes, so a signature for one file
    // or version fails for another.
    return "Brennix release\npath=" + std::string(serverPath) + "\nversion=" +
           std::string(version) + "\nsha256=" + hex + "\n";
}

Sha256Stream::Sha256Stream() {
    // Hashing needs none of what sodium_init sets up; a failed start shows in signatureValid.
    [[maybe_unused]] const int started = sodium_init();
    crypto_hash_sha256_init(&m_state);
}

void Sha256Stream::add(const char* data, std::size_t size) {
    crypto_hash_sha256_update(&m_state, reinterpret_cast<const unsigned char*>(data), size);
}

Sha256 Sha256Stream::finish() {
    Sha256 digest{};
    crypto_hash_sha256_final(&m_state, digest.data());
    return digest;
}

Sha256 sha256Of(std::string_view bytes) {
    Sha256Stream stream;
    stream.add(bytes.data(), bytes.size());
    return stream.finish();
}

}  // namespace brennix::updater
