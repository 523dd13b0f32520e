// The programs themselves: Brennix starts through Quillet, and Quillet updates from a
// local update server and then starts Brennix. Each test runs copies of this build's
// programs in a folder of its own (on Qt's offscreen platform).

#include "core/FileIo.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "core/UpdateNote.h"
#include "fakesites/FakeSite.h"
#include "platform/Process.h"
#include "support/TempDir.h"
#include "updater/core/ReleaseKey.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace brennix::updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::programProcesses;

// Waits up to `limit` for `done`.
template <class Check>
bool eventually(Check done, std::chrono::milliseconds limit = 15000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Starts `program` without the ready handshake (startProgram may reap a child that ends
// before it is ready, and these tests want its exit code).
pid_t spawnPlain(const fs::path& program, std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), program.string());
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, arguments[0].c_str(), nullptr, nullptr, argv.data(), environ) == 0
               ? pid
               : -1;
}

// The exit code of the child `pid` once it has ended, at most `limit` later; -1 otherwise.
int exitCode(pid_t pid, std::chrono::milliseconds limit = 15000ms) {
    int status = 0;
    if (!eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void endAll(const fs::path& program) {
    for (pid_t pid : programProcesses(program)) kill(pid, SIGTERM);
}

class StartChainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("BRENNIX_HOME");
        m_key = m_release.publicBase64();
        // A program folder as an unpacked archive has it: with the shipped default
        // settings, so that the programs keep their files in it.
        fs::copy_file(fs::path(BRENNIX_BIN_DIR) / "config.default.ini",
                      m_dir / "config.default.ini");
    }
    void TearDown() override {
        for (const char* name : {"Brennix", "Quillet", "Lintaro"}) endAll(m_dir / name);
    }

    void install(const char* name) {
        fs::copy_file(fs::path(BRENNIX_BIN_DIR) / name, m_dir / name);
    }
    // A stand-in program: a script that notes its start (and its arguments) in `marker` and
    // reports ready.
    static std::string standIn(const std::string& marker) {
        return "#!/bin/sh\necho started \"$@\" >\"$(dirname \"$0\")/" + marker +
               "\"\nprintf R >&\"$BRENNIX_READY_FD\"\n";
    }
    void installStandIn(const char* name, const std::string& marker) {
        writeFileAtomically(m_dir / name, standIn(marker));
        fs::permissions(m_dir / name, fs::perms::owner_all);
    }
    // Serves `bytes` at `path` of the fake server (and its signature for release 2.0 at
    // path + ".sig").
    void publish(const std::string& path, const std::string& bytes, bool signature = true) {
        m_server.server().Get(path, [bytes](const httplib::Request&, httplib::Response& res) {
            res.set_content(bytes, "application/octet-stream");
        });
        if (!signature) return;
        const std::string sig = m_release.signFile(path, "2.0", bytes);
        m_server.server().Get(path + ".sig",
                              [sig](const httplib::Request&, httplib::Response& res) {
                                  res.set_content(sig, "application/octet-stream");
                              });
    }
    // Quillet beside stand-ins of release 1.0 that note their start ("old-started").
    void installRelease1() {
        install("Quillet");
        installStandIn("Brennix", "old-started");
        installStandIn("Lintaro", "unused");
        configure("1.0");
    }
    void configure(const std::string& version) {
        writeFileAtomically(m_dir / "config.ini", utf8ToGbk("[setting]\r\nversion=" + version +
                                                            "\r\nupdateserver=" + m_server.host() +
                                                            "\r\nupdatekey=" + m_key + "\r\n"));
    }
    std::string file(const char* name) const {
        return readFileBytes(m_dir / name).value_or("<missing>");
    }
    // Runs Quillet to its end.
    void runQuillet() {
        const pid_t pid = spawnPlain(m_dir / "Quillet");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(exitCode(pid, 30000ms), 0);
    }

    brennix::test::TempDir m_dir;
    brennix::test::FakeSite m_server;
    test::ReleaseKey m_release;
    std::string m_key;
};

TEST_F(StartChainTest, BrennixAloneStartsQuilletWhichStartsBrennixAgain) {
    install("Brennix");
    install("Quillet");
    // No update server is set: Quillet goes straight on to Brennix.
    const pid_t first = spawnPlain(m_dir / "Brennix");
    ASSERT_GT(first, 0);
    EXPECT_EQ(exitCode(first), 0);  // it handed over and ended
    // The second Brennix found Quillet running and stays: it has made its one check when
    // its window has written config.ini (the first one handed over before any window), and
    // then no new Quillet runs and it is the only Brennix.
    ASSERT_TRUE(eventually([&] { return fs::exists(m_dir / "config.ini"); }));
    ASSERT_TRUE(eventually([&] { return programProcesses(m_dir / "Quillet").empty(); }));
    const auto running = programProcesses(m_dir / "Brennix");
    ASSERT_EQ(running.size(), 1u);
    EXPECT_NE(running.front(), first);
}

TEST_F(StartChainTest, TheArgumentsGoThroughQuilletToBrennix) {
    install("Brennix");
    installStandIn("Quillet", "quillet-started");
    EXPECT_EQ(exitCode(spawnPlain(m_dir / "Brennix", {"--a", "b c"})), 0);
    EXPECT_EQ(file("quillet-started"), "started --a b c\n");

    fs::remove(m_dir / "Quillet");
    install("Quillet");
    installStandIn("Brennix", "brennix-started");
    EXPECT_EQ(exitCode(spawnPlain(m_dir / "Quillet", {"--a", "b c"})), 0);
    EXPECT_TRUE(eventually([&] { return fs::exists(m_dir / "brennix-started"); }));
    EXPECT_EQ(file("brennix-started"), "started --a b c\n");
}

TEST_F(StartChainTest, BrennixWithoutQuilletBesideItEndsWithAnError) {
    install("Brennix");
    const pid_t pid = spawnPlain(m_dir / "Brennix");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(exitCode(pid), 1);
}

TEST_F(StartChainTest, QuilletUpdatesFromALocalServerAndStartsTheNewBrennix) {
    installRelease1();
    publish("/pay/banben.asp", "v2.0=");
    const std::string newBrennix = standIn("new-started");
    const std::string newLintaro = "#!/bin/sh\necho editor\n";
    publish("/pay/updata/Brennix.exe", newBrennix);
    publish("/pay/updata/Lintaro.exe", newLintaro);
    publish("/pay/updata/set.txt", "set table");
    publish("/pay/updata/sever.txt", "sever table");
    runQuillet();
    EXPECT_EQ(file("Brennix"), newBrennix);
    EXPECT_EQ(file("Lintaro"), newLintaro);
    EXPECT_EQ(file("set.ini"), "set table");
    EXPECT_EQ(file("sever.ini"), "sever table");
    EXPECT_EQ(readIniValue(m_dir / "config.ini", "setting", "version"), "2.0");
    EXPECT_TRUE(eventually([&] { return fs::exists(m_dir / "new-started"); }));
    EXPECT_FALSE(fs::exists(m_dir / "old-started"));
}

// A fresh folder holds only the shipped settings (here with an update server and key, as a
// distributor may ship them). Quillet first gives it its config.ini, whose version is this
// build's, so an older release is no update.
TEST_F(StartChainTest, QuilletOnAFreshFolderTakesNoOlderRelease) {
    install("Quillet");
    installStandIn("Brennix", "old-started");
    installStandIn("Lintaro", "unused");
    writeFileAtomically(m_dir / "config.default.ini",
                        file("config.default.ini") + "updateserver=" + m_server.host() +
                            "\r\nupdatekey=" + m_key + "\r\n");
    ASSERT_FALSE(fs::exists(m_dir / "config.ini"));
    publish("/pay/banben.asp", "v0.9=", false);
    runQuillet();
    EXPECT_EQ(readIniValue(m_dir / "config.ini", "setting", "version"), BRENNIX_VERSION);
    EXPECT_TRUE(eventually([&] { return fs::exists(m_dir / "old-started"); }));
    EXPECT_EQ(file("Brennix"), standIn("old-started"));
    ASSERT_EQ(m_server.requests().size(), 1u);  // the version page, nothing else
    EXPECT_EQ(m_server.requests()[0].path, "/pay/banben.asp");
}

TEST_F(StartChainTest, ABadSignatureKeepsAndStartsTheOldBrennix) {
    installRelease1();
    publish("/pay/banben.asp", "v2.0=");
    publish("/pay/updata/Brennix.exe", "#!/bin/sh\necho tampered\n", false);
    m_server.server().Get("/pay/updata/Brennix.exe.sig",
                          [this](const httplib::Request&, httplib::Response& res) {
                              res.set_content(m_release.signFile("/pay/updata/Brennix.exe", "2.0",
                                                                 "something else"),
                                              "application/octet-stream");
                          });
    publish("/pay/updata/Lintaro.exe", "#!/bin/sh\n");
    publish("/pay/updata/set.txt", "set table");
    publish("/pay/updata/sever.txt", "sever table");
    runQuillet();
    EXPECT_EQ(file("Brennix"), standIn("old-started"));
    EXPECT_EQ(file("set.ini"), "set table");
    EXPECT_EQ(readIniValue(m_dir / "config.ini", "setting", "version"), "1.0");
    EXPECT_TRUE(eventually([&] { return fs::exists(m_dir / "old-started"); }));
}

// Runs scripts/sign-release with these arguments; its output, or nothing when it failed.
std::optional<std::string> signRelease(const std::string& arguments) {
    FILE* pipe = popen((std::string(BRENNIX_SOURCE_DIR) + "/scripts/sign-release " + arguments +
                        " 2>&1")
                           .c_str(),
                       "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    if (pclose(pipe) != 0) {
        ADD_FAILURE() << out;
        return std::nullopt;
    }
    return out;
}

TEST_F(StartChainTest, AReleaseOfRealSizeMadeWithSignReleaseIsInstalled) {
    installRelease1();
    // A release as the README makes it, with a main program of a real build's size.
    const fs::path www = m_dir / "www";
    fs::create_directories(www / "pay/updata");
    std::string brennix = standIn("new-started") + "exit 0\n";
    brennix.resize(40u << 20, '#');
    writeFileAtomically(www / "pay/updata/Brennix.exe", brennix);
    writeFileAtomically(www / "pay/updata/Lintaro.exe", "#!/bin/sh\necho editor\n");
    writeFileAtomically(www / "pay/updata/set.txt", "[config]\r\n");
    writeFileAtomically(www / "pay/updata/sever.txt", utf8ToGbk("[蹦蹦网]\r\nsever=bb.example\r\n"));
    const auto key = signRelease("--new-key " + (m_dir / "release.pem").string());
    ASSERT_TRUE(key);
    ASSERT_TRUE(signRelease((m_dir / "release.pem").string() + " " + www.string() + " 2.0"));
    ASSERT_TRUE(m_server.server().set_mount_point("/", www.string()));
    m_key = trimmed(key->substr(key->rfind('\n', key->size() - 2) + 1));
    configure("1.0");
    runQuillet();
    EXPECT_TRUE(readFileBytes(m_dir / "Brennix", nullptr, brennix.size()) == brennix);
    EXPECT_EQ(file("Lintaro"), "#!/bin/sh\necho editor\n");
    EXPECT_EQ(file("sever.ini"), utf8ToGbk("[蹦蹦网]\r\nsever=bb.example\r\n"));
    EXPECT_EQ(readIniValue(m_dir / "config.ini", "setting", "version"), "2.0");
    EXPECT_TRUE(eventually([&] { return fs::exists(m_dir / "new-started"); }));
    EXPECT_FALSE(fs::exists(m_dir / "old-started"));
    // What the started Brennix shows at its start.
    const auto note = takeUpdateNote(m_dir.path());
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->complete);
    EXPECT_EQ(note->text, "已更新到 2.0");
}

TEST_F(StartChainTest, ASecondQuilletStartsBrennixWithoutUpdating) {
    installRelease1();
    publish("/pay/banben.asp", "v2.0=");
    // The first Quillet's download of Brennix waits until the second one has run.
    const std::string newBrennix = standIn("new-started");
    std::mutex mutex;
    std::condition_variable gate;
    bool open = false, downloading = false;
    m_server.server().Get("/pay/updata/Brennix.exe", [&](const httplib::Request&,
                                                         httplib::Response& res) {
        {
            std::unique_lock lock(mutex);
            downloading = true;
            gate.notify_all();
            gate.wait_for(lock, 30s, [&] { return open; });
        }
        res.set_content(newBrennix, "application/octet-stream");
    });
    const std::string sig = m_release.signFile("/pay/updata/Brennix.exe", "2.0", newBrennix);
    m_server.server().Get("/pay/updata/Brennix.exe.sig",
                          [sig](const httplib::Request&, httplib::Response& res) {
                              res.set_content(sig, "application/octet-stream");
                          });
    publish("/pay/updata/Lintaro.exe", "#!/bin/sh\n");
    publish("/pay/updata/set.txt", "set table");
    publish("/pay/updata/sever.txt", "sever table");
    const pid_t first = spawnPlain(m_dir / "Quillet");
    ASSERT_GT(first, 0);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(gate.wait_for(lock, 30s, [&] { return downloading; }));
    }
    const pid_t second = spawnPlain(m_dir / "Quillet");
    EXPECT_EQ(exitCode(second, 30000ms), 0);
    EXPECT_TRUE(eventually([&] { return fs::exists(m_dir / "old-started"); }));
    EXPECT_EQ(file("Brennix"), standIn("old-started"));  // the second one changed nothing
    {
        std::lock_guard lock(mutex);
        open = true;
    }
    gate.notify_all();
    EXPECT_EQ(exitCode(first, 30000ms), 0);
    EXPECT_EQ(file("Brennix"), newBrennix);
    EXPECT_EQ(readIniValue(m_dir / "config.ini", "setting", "version"), "2.0");
    EXPECT_TRUE(eventually([&] { return fs::exists(m_dir / "new-started"); }));
}

// An installed package (bin/ beside share/brennix) has no updater: the started Brennix is
// the window, and its files go to the user's data folder.
TEST_F(StartChainTest, BrennixOfAPackageOpensItsWindowDirectly) {
    fs::create_directories(m_dir / "usr/bin");
    fs::create_directories(m_dir / "usr/share/brennix");
    fs::copy_file(fs::path(BRENNIX_BIN_DIR) / "Brennix", m_dir / "usr/bin/Brennix");
    writeFileAtomically(m_dir / "usr/share/brennix/config.default.ini", "[setting]\r\nqz28=60\r\n");
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", (m_dir / "home").c_str(), 1);  // the data folder goes there, for this start
    unsetenv("XDG_DATA_HOME");
    pid_t pid = 0;
    const auto started = platform::startProgram(m_dir / "usr/bin/Brennix", {}, 15000, &pid);
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(started, platform::StartResult::Ready);  // its own event loop runs: no hand-over
    EXPECT_EQ(programProcesses(m_dir / "usr/bin/Brennix"), std::vector<pid_t>{pid});
    EXPECT_EQ(readIniValue(m_dir / "home/.local/share/brennix/config.ini", "setting", "qz28"),
              "60");
    kill(pid, SIGTERM);
    exitCode(pid);  // reaps it
}

}  // namespace
}  // namespace brennix::updater
