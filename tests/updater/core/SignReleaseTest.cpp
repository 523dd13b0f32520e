// The release-signing script makes signatures that the updater accepts.

#include "core/FileIo.h"
#include "support/TempDir.h"
#include "updater/core/ProgramInstall.h"
#include "updater/core/Signature.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>

namespace brennix::updater {
namespace {

namespace fs = std::filesystem;

// What one run of the script gave: its standard output and its exit status. The status stays -1
// when the pipe could not be opened or the script did not exit normally.
struct Ran {
    std::string out;
    int exitCode = -1;
};

// Runs scripts/sign-release from the source tree with `arguments` appended unquoted, so callers
// must quote any argument that holds spaces. Standard error is discarded; only standard output is
// collected.
Ran signRelease(const std::string& arguments) {
    const std::string command =
        std::string(BRENNIX_SOURCE_DIR) + "/scripts/sign-release " + arguments + " 2>/dev/null";
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return ran;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) ran.out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, so the exit code is pulled out of it with WIFEXITED and
    // WEXITSTATUS; a script ended by a signal counts as -1.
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
    // Each test makes its key file and its release tree in here.
    brennix::test::TempDir m_dir;
};

TEST_F(SignReleaseTest, SignaturesVerifyAgainstThePrintedKey) {
    const std::string keyFile = (m_dir / "release.pem").string();
    // --new-key writes the secret key to the file and prints the base64 public key, which must
    // decode as an updatekey setting. --public-key must print the same text again from that file.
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
    // One file for each name the updater fetches. The program bytes are built with an explicit
    // length of 11, so the embedded NUL is kept.
    const std::map<std::string, std::string> release = {
        {"Brennix.exe", std::string("\x7f" "ELF\0binary", 11)},
        {"Lintaro.exe", "editor"},
        {"set.txt", "[config]\r\n"},
        {"sever.txt", "[site]\r\nsever=a.example\r\n"}};
    for (const auto& [name, bytes] : release) writeFileAtomically(updates / name, bytes);
    // Signing takes the key file, the web root and the version, and publishes the version page
    // under pay/ as v<version>=.
    ASSERT_EQ(signRelease(keyFile + " " + (m_dir / "www").string() + " 1.3").exitCode, 0);
    EXPECT_EQ(readFileBytes(m_dir / "www/pay/banben.asp"), "v1.3=");
    // Checks the .sig published beside `name` against the original bytes, claimed as signed for
    // `path` in `version`.
    const auto signedAs = [&](const std::string& name, const std::string& path,
                              const std::string& version) {
        const SignedFile file{path, version,
                              readFileBytes(updates / (name + ".sig")).value_or(""), *key};
        return signatureMatches(file, sha256Of(release.at(name)));
    };
    for (const auto& [name, bytes] : release) {
        EXPECT_TRUE(signedAs(name, "/pay/updata/" + name, "1.3")) << name;
        EXPECT_FALSE(signedAs(name, "/pay/updata/" + name, "1.2")) << name;
    }
    // A signature is bound to its path: a valid signature of one file does not pass for another
    // file's path.
    EXPECT_FALSE(signedAs("Lintaro.exe", "/pay/updata/Brennix.exe", "1.3"));
    EXPECT_FALSE(signedAs("sever.txt", "/pay/updata/set.txt", "1.3"));
}

TEST_F(SignReleaseTest, RefusesAMissingFileABadVersionAndAnExistingKey) {
    const std::string keyFile = (m_dir / "release.pem").string();
    ASSERT_EQ(signRelease("--new-key " + keyFile).exitCode, 0);
    EXPECT_NE(signRelease("--new-key " + keyFile).exitCode, 0);  // never overwritten
    const fs::path updates = m_dir / "www/pay/updata";
    fs::create_directories(updates);
    const std::string www = (m_dir / "www").string();
    for (const char* name : {"Brennix.exe", "Lintaro.exe", "set.txt"})
        writeFileAtomically(updates / name, name);
    EXPECT_NE(signRelease(keyFile + " " + www + " 1.3").exitCode, 0);  // no sever.txt
    writeFileAtomically(updates / "sever.txt", "sever");
    // A space, no text at all, an equals sign, a slash and 33 characters are each refused. The
    // shell quoting keeps the first two as a single argument.
    for (const char* version : {"'1 3'", "''", "1.3=", "v1/3", "123456789012345678901234567890123"})
        EXPECT_NE(signRelease(keyFile + " " + www + " " + version).exitCode, 0) << version;
    EXPECT_FALSE(fs::exists(m_dir / "www/pay/banben.asp"));  // nothing was published
    EXPECT_NE(signRelease(keyFile + " " + www).exitCode, 0);  // the version is needed
    EXPECT_NE(signRelease("only-one-argument").exitCode, 0);
}

}  // namespace
}  // namespace brennix::updater
