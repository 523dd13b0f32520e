#include "updater/core/Signature.h"

#include "core/Text.h"

#include <sodium.h>

namespace brennix::updater {

std::optional<PublicKey> decodePublicKey(std::string_view base64) {
    const std::string text = trimmed(base64);
    if (text.empty() || sodium_init() < 0) return std::nullopt;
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
    if (signature.size() != crypto_sign_BYTES || sodium_init() < 0) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.data()) == 0;
}

}  // namespace brennix::updater
