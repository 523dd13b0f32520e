#pragma once
// Ed25519 signatures of the published program files (libsodium).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brennix::updater {

using PublicKey = std::array<unsigned char, 32>;

// The key of the setting "updatekey": the 32 key bytes in standard Base64. Nothing when the
// text is empty or is no such key.
std::optional<PublicKey> decodePublicKey(std::string_view base64);

// True when `signature` (the 64 raw bytes of a ".sig" file) signs `message` under `key`.
bool signatureValid(std::string_view message, std::string_view signature, const PublicKey& key);

}  // namespace brennix::updater
