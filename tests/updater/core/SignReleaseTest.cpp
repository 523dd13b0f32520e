// The release-signing script makes signatures that the updater accepts.

#include "TempDir.h"
#include "core/FileIo.h"
#include "updater/core/Signature.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace brennix::updater {
namespace {

namespace fs = std::filesystem;

struct Ran {
    std::string out;
    int exitCode = -1;
};

Ran signRelease(const std::string& arguments) {
    const std::string command =
        std::string(BRENNIX_SOURCE_DIR) + "/scripts/sign-release " + arguments + " 2>/dev/null";
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return ran;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) ran.out.append(buffer, n);
    const int status = pclose(pipe);
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

class SignReleaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // scripts/deps installs openssl: without it these tests fail instead of passing unrun.
        ASSERT_EQ(std::system("command -v openssl >/dev/null 2>&1"), 0)
            << "openssl is not installed (scripts/deps installs it)";
    }
    brennix::test::TempDir m_dir;
};

TEST_F(SignReleaseTest, SignaturesVerifyAgainstThePrintedKey) {
    const std::string keyFile = (m_dir / "release.pem").string();
    const Ran made = signRelease("--new-key " + keyFile);
    ASSERT_EQ(made.exitCode, 0);
    const auto key = decodePublicKey(made.out);
    ASSERT_TRUE(key) << made.out;
    EXPECT_EQ(signRelease("--public-key " + keyFile).out, made.out);
    // The key file is the owner's alone.
    EXPECT_EQ(fs::status(keyFile).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);

    const fs::path updates = m_dir / "www/pay/updata";
    fs::create_directories(updates);
    const std::string brennix = std::string(
        "\x7f"
        "ELF\0binary",
        11);
    writeFileAtomically(updates / "Brennix.exe", brennix);
    writeFileAtomically(updates / "Lintaro.exe", "editor");
    ASSERT_EQ(signRelease(keyFile + " " + (m_dir / "www").string()).exitCode, 0);
    const auto signature = [&](const char* name) {
        return readFileBytes(updates / (std::string(name) + ".sig")).value_or("");
    };
    EXPECT_TRUE(signatureValid(brennix, signature("Brennix.exe"), *key));
    EXPECT_TRUE(signatureValid("editor", signature("Lintaro.exe"), *key));
    EXPECT_FALSE(signatureValid("editor", signature("Brennix.exe"), *key));
}

TEST_F(SignReleaseTest, RefusesAMissingProgramAndAnExistingKey) {
    const std::string keyFile = (m_dir / "release.pem").string();
    ASSERT_EQ(signRelease("--new-key " + keyFile).exitCode, 0);
    EXPECT_NE(signRelease("--new-key " + keyFile).exitCode, 0);  // never overwritten
    fs::create_directories(m_dir / "www/pay/updata");
    EXPECT_NE(signRelease(keyFile + " " + (m_dir / "www").string()).exitCode, 0);
    EXPECT_NE(signRelease("only-one-argument").exitCode, 0);
}

}  // namespace
}  // namespace brennix::updater
