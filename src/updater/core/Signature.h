#pragma once
// Ed25519 signatures of a release (libsodium). A signature covers a short statement that
// names the file's path on the update server, the release's version and the SHA-256 of the
// file's bytes, so that a file is accepted only where and for the version it was signed:
//
//   Brennix release
//   path=/pay/updata/Brennix.exe
//   version=1.3
//   sha256=<64 lowercase hex digits>
//
// (each line ends in "\n"). scripts/sign-release writes the same text.

#include <array>
#include <cstdint>
#include <optional>
#include <sodium.h>
#include <string>
#include <string_view>

namespace brennix::updater {

using PublicKey = std::array<unsigned char, 32>;
using Sha256 = std::array<unsigned char, 32>;

// The key of the setting "updatekey": the 32 key bytes in standard Base64. Nothing when the
// text is empty or is no such key.
std::optional<PublicKey> decodePublicKey(std::string_view base64);

// True when `signature` (the 64 raw bytes of a ".sig" file) signs `message` under `key`.
bool signatureValid(std::string_view message, std::string_view signature, const PublicKey& key);

// The statement a release signs for one file.
std::string releaseStatement(std::string_view serverPath, std::string_view version,
                             const Sha256& digest);

// SHA-256 over bytes that come piece by piece.
class Sha256Stream {
  public:
    Sha256Stream();
    void add(const char* data, std::size_t size);
    Sha256 finish();

  private:
    crypto_hash_sha256_state m_state;
};

Sha256 sha256Of(std::string_view bytes);

}  // namespace brennix::updater
