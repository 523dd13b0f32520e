// Update runs over the real HTTP session against an update server on 127.0.0.1.

#include "FakeUpdateNet.h"
#include "TempDir.h"
#include "core/FileIo.h"
#include "core/IniFile.h"
#include "fakesites/FakeSite.h"
#include "updater/core/SessionNet.h"
#include "updater/core/UpdateRun.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sodium.h>
#include <thread>

namespace brennix::updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::RecordingObserver;

class UpdateOverHttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_public, m_secret);
        char text[64];
        sodium_bin2base64(text, sizeof text, m_public, sizeof m_public,
                          sodium_base64_VARIANT_ORIGINAL);
        m_key = text;
        writeFileAtomically(m_dir / "Brennix", "old brennix");
        writeFileAtomically(m_dir / "Lintaro", "old lintaro");
        page("/pay/banben.asp", "v3.1=");
        program("/pay/updata/Brennix.exe", std::string(200000, 'B'));
        program("/pay/updata/Lintaro.exe", std::string(1000, 'L'));
        page("/pay/updata/set.txt", "set");
        page("/pay/updata/sever.txt", "sever");
        // One handler serves every file the test publishes (set before any request).
        m_server.server().Get("/pay/.*", [this](const httplib::Request& req,
                                                httplib::Response& res) { answer(req.path, res); });
    }

    void page(const std::string& path, const std::string& bytes) { m_files[path] = bytes; }
    void program(const std::string& path, const std::string& bytes) {
        page(path, bytes);
        std::string signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             m_secret);
        page(path + ".sig", signature);
    }
    // A program whose transfer announces all its bytes, then sends the first half and closes
    // the connection, or (with a `stall`) sends nothing for that long before closing it.
    void brokenProgram(const std::string& path, const std::string& bytes,
                       std::chrono::milliseconds stall) {
        program(path, bytes);
        m_stalls[path] = stall;
    }

    void answer(const std::string& path, httplib::Response& res) const {
        const auto file = m_files.find(path);
        if (file == m_files.end()) {
            res.status = 404;
            return;
        }
        const std::string bytes = file->second;
        const auto stall = m_stalls.find(path);
        if (stall == m_stalls.end()) {
            res.set_content(bytes, "application/octet-stream");
            return;
        }
        res.set_content_provider(bytes.size(), "application/octet-stream",
                                 [this, bytes, wait = stall->second](std::size_t offset, std::size_t,
                                                                     httplib::DataSink& sink) {
                                     if (wait.count() > 0) {
                                         stallFor(wait);
                                         return false;  // drops the connection
                                     }
                                     if (offset > 0) return false;
                                     sink.write(bytes.data(), bytes.size() / 2);
                                     return true;
                                 });
    }

    // A stall ends after `wait` or when the test ends, whichever comes first.
    void stallFor(std::chrono::milliseconds wait) const {
        std::unique_lock lock(m_stallMutex);
        m_released.wait_for(lock, wait, [this] { return m_closing; });
    }
    void TearDown() override {
        {
            std::lock_guard lock(m_stallMutex);
            m_closing = true;
        }
        m_released.notify_all();
    }

    UpdateOutcome run(SessionNet& net) {
        const UpdateConfig config{m_server.host(), m_key, "3.0", m_dir.path(), m_dir.path()};
        return runUpdate(net, config, m_observer);
    }
    std::string file(const char* name) const {
        return readFileBytes(m_dir / name).value_or("<missing>");
    }

    brennix::test::TempDir m_dir;
    std::map<std::string, std::string> m_files;
    std::map<std::string, std::chrono::milliseconds> m_stalls;
    mutable std::mutex m_stallMutex;
    mutable std::condition_variable m_released;
    bool m_closing = false;
    brennix::test::FakeSite m_server;
    RecordingObserver m_observer;
    unsigned char m_public[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_secret[crypto_sign_SECRETKEYBYTES];
    std::string m_key;
};

TEST_F(UpdateOverHttpTest, AFullUpdate) {
    SessionNet net;
    EXPECT_EQ(run(net), UpdateOutcome::Updated) << m_observer.log;
    EXPECT_EQ(file("Brennix"), std::string(200000, 'B'));
    EXPECT_EQ(file("Lintaro"), std::string(1000, 'L'));
    EXPECT_EQ(file("set.ini"), "set");
    EXPECT_EQ(readIniValue(m_dir / "config.ini", "setting", "version"), "3.1");
    EXPECT_EQ(m_observer.lastDone, 1000u);
    EXPECT_EQ(m_observer.lastTotal, 1000u);
}

TEST_F(UpdateOverHttpTest, ADownloadThatFailsHalfwayKeepsTheOldProgram) {
    brokenProgram("/pay/updata/Brennix.exe", std::string(100000, 'B'), 0ms);
    SessionNet net;
    EXPECT_EQ(run(net), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_FALSE(fs::exists(m_dir / "Brennix.part"));
    EXPECT_NE(m_observer.log.find("文件[Brennix.exe]未更新，保留原文件：下载失败"),
              std::string::npos)
        << m_observer.log;
    EXPECT_EQ(file("Lintaro"), std::string(1000, 'L'));
    EXPECT_EQ(file("sever.ini"), "sever");
}

TEST_F(UpdateOverHttpTest, AStalledDownloadEndsAfterItsTimeOut) {
    // The stall outlasts any hang guard: only the client's low-speed limit ends the download.
    brokenProgram("/pay/updata/Brennix.exe", std::string(100000, 'B'), 120s);
    HttpLimits downloads = SessionNet::downloadLimits();
    downloads.lowSpeedSeconds = 1;
    SessionNet net(SessionNet::pageLimits(), downloads);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(net), UpdateOutcome::Incomplete);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);  // a hang guard only
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_NE(m_observer.log.find("正在更新文件[Brennix.exe]...0%\r\n"
                                  "文件[Brennix.exe]未更新，保留原文件：下载失败（"),
              std::string::npos)
        << m_observer.log;
}

TEST_F(UpdateOverHttpTest, AVersionPageThatNeverComesEndsAfterItsTimeOut) {
    // The stall outlasts any hang guard: only the client's time-out ends the request.
    m_stalls["/pay/banben.asp"] = 120s;
    HttpLimits pages = SessionNet::pageLimits();
    pages.totalTimeoutMs = 800;
    SessionNet net(pages, SessionNet::downloadLimits());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(net), UpdateOutcome::NoVersionPage);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);  // a hang guard only
}

TEST_F(UpdateOverHttpTest, AnUnreachableServerGivesNoVersionPage) {
    SessionNet net;
    const UpdateConfig config{"127.0.0.1:1", m_key, "3.0", m_dir.path(), m_dir.path()};
    EXPECT_EQ(runUpdate(net, config, m_observer), UpdateOutcome::NoVersionPage);
    EXPECT_EQ(file("Brennix"), "old brennix");
}

}  // namespace
}  // namespace brennix::updater
