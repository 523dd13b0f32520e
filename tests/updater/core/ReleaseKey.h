#pragma once
// A release signing key made for one test, signing as scripts/sign-release does.

#include "updater/core/Signature.h"

#include <cstdlib>
#include <sodium.h>
#include <string>
#include <string_view>

namespace brennix::test {

class ReleaseKey {
  public:
    ReleaseKey() {
        if (sodium_init() < 0) std::abort();  // no test can sign without it
        crypto_sign_keypair(m_public, m_secret);
    }
    // The "updatekey" setting.
    std::string publicBase64() const {
        char text[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES,
                                            sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(text, sizeof text, m_public, sizeof m_public,
                          sodium_base64_VARIANT_ORIGINAL);
        return text;
    }
    const unsigned char* publicBytes() const { return m_public; }
    // The 64 signature bytes of `message`.
    std::string sign(std::string_view message) const {
        std::string signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()),
                             message.size(), m_secret);
        return signature;
    }
    // The ".sig" of `bytes` published at `serverPath` in release `version`.
    std::string signFile(std::string_view serverPath, std::string_view version,
                         std::string_view bytes) const {
        return sign(updater::releaseStatement(serverPath, version, updater::sha256Of(bytes)));
    }

  private:
    unsigned char m_public[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_secret[crypto_sign_SECRETKEYBYTES];
};

}  // namespace brennix::test
