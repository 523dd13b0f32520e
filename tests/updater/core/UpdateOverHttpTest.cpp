// Update runs over the real HTTP session against an update server on 127.0.0.1.

#include "FakeUpdateNet.h"
#include "ReleaseKey.h"
#include "core/FileIo.h"
#include "core/IniFile.h"
#include "fakesites/FakeSite.h"
#include "fakesites/TestCertificates.h"
#include "support/TempDir.h"
#include "updater/core/SessionNet.h"
#include "updater/core/UpdateRun.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sodium.h>
#include <set>
#include <thread>

namespace brennix::updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::RecordingObserver;

class UpdateOverHttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The installed programs, under their local names without .exe.
        writeFileAtomically(m_dir / "Brennix", "old brennix");
        writeFileAtomically(m_dir / "Lintaro", "old lintaro");
        page("/pay/banben.asp", "v3.1=");
        program("/pay/updata/Brennix.exe", std::string(200000, 'B'));
        program("/pay/updata/Lintaro.exe", std::string(1000, 'L'));
        program("/pay/updata/set.txt", "set");
        program("/pay/updata/sever.txt", "sever");
        // One handler serves every file the test publishes (set before any request).
        m_server.server().Get("/pay/.*", [this](const httplib::Request& req,
                                                httplib::Response& res) { answer(req.path, res); });
    }

    // The handler looks files up at request time, so a test may replace or add one after SetUp.
    void page(const std::string& path, const std::string& bytes) { m_files[path] = bytes; }
    // A file of release 3.1 with its signature.
    void program(const std::string& path, const std::string& bytes) {
        // The .sig is signed for the same path and for version 3.1.
        page(path, bytes);
        page(path + ".sig", m_key.signFile(path, "3.1", bytes));
    }
    // A program whose transfer announces all its bytes, then sends the first half and closes
    // the connection, or (with a `stall`) sends nothing for that long before closing it.
    void brokenProgram(const std::string& path, const std::string& bytes,
                       std::chrono::milliseconds stall) {
        program(path, bytes);
        m_stalls[path] = stall;
    }

    // Unknown paths get 404, endless paths stream 64 KiB chunks, and stalled paths use a provider
    // with a fixed length. All other paths get their whole body.
    void answer(const std::string& path, httplib::Response& res) const {
        const auto file = m_files.find(path);
        if (file == m_files.end()) {
            res.status = 404;
            return;
        }
        // This is a copy, and the stall provider captures it by value, so the bytes outlive this
        // call.
        const std::string bytes = file->second;
        if (m_endless.count(path)) {
            // Chunks for as long as the client reads them.
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t, httplib::DataSink& sink) {
                                                 const std::string piece(64 * 1024, 'x');
                                                 return sink.write(piece.data(), piece.size());
                                             });
            return;
        }
        const auto stall = m_stalls.find(path);
        if (stall == m_stalls.end()) {
            res.set_content(bytes, "application/octet-stream");
            return;
        }
        // The announced length is the full size. Returning false before that many bytes are
        // written makes the server drop the connection, so the client sees a short transfer.
        res.set_content_provider(bytes.size(), "application/octet-stream",
                                 [this, bytes, wait = stall->second](std::size_t offset, std::size_t,
                                                                     httplib::DataSink& sink) {
                                     if (wait.count() > 0) {
                                         stallFor(wait);
                                         return false;  // drops the connection
                                     }
                                     // The provider is called again at the offset just after the
                                     // first half, so refusing that call ends the response at
                                     // size/2 bytes, e.g. 50000 of 100000.
                                     if (offset > 0) return false;
                                     sink.write(bytes.data(), bytes.size() / 2);
                                     return true;
                                 });
    }

    // A stall ends after `wait` or when the test ends, whichever comes first.
    void stallFor(std::chrono::milliseconds wait) const {
        std::unique_lock lock(m_stallMutex);
        // Returns early once m_closing is set, so a handler stalling for 120 s does not hold the
        // server after the test.
        m_released.wait_for(lock, wait, [this] { return m_closing; });
    }
    // Sets m_closing under the mutex and wakes every stalled handler before the fixture's members
    // are destroyed, so FakeSite can stop its threads.
    void TearDown() override {
        {
            std::lock_guard lock(m_stallMutex);
            m_closing = true;
        }
        m_released.notify_all();
    }

    UpdateConfig config() const {
        // Local version 3.0 against the published 3.1, with the temporary folder given for both
        // folders.
        return {m_server.host(), m_key.publicBase64(), "3.0", m_dir.path(), m_dir.path()};
    }
    UpdateOutcome run(SessionNet& net) {
        return runUpdate(net, config(), m_observer);
    }
    // Temporary downloads carry .part- in their names, so any such name left over is a download
    // that was not cleaned up.
    bool temporaryFilesLeft() const {
        for (const auto& entry : fs::directory_iterator(m_dir.path()))
            if (entry.path().filename().string().find(".part-") != std::string::npos) return true;
        return false;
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
    std::set<std::string> m_endless;
    // Declared after the mutex, the condition variable and m_closing, so it is destroyed before
    // them while its handlers may still use them.
    brennix::test::FakeSite m_server;
    RecordingObserver m_observer;
    test::ReleaseKey m_key;
};

TEST_F(UpdateOverHttpTest, AFullUpdate) {
    SessionNet net;
    EXPECT_EQ(run(net), UpdateOutcome::Updated) << m_observer.log;
    EXPECT_EQ(file("Brennix"), std::string(200000, 'B'));
    EXPECT_EQ(file("Lintaro"), std::string(1000, 'L'));
    EXPECT_EQ(file("set.ini"), "set");
    EXPECT_EQ(readIniValue(m_dir / "config.ini", "setting", "version"), "3.1");
    // 1000 is Lintaro's size: the last progress report comes from the last program download, and
    // no report for the tables follows it.
    EXPECT_EQ(m_observer.lastDone, 1000u);
    EXPECT_EQ(m_observer.lastTotal, 1000u);
}

TEST_F(UpdateOverHttpTest, ADownloadThatFailsHalfwayKeepsTheOldProgram) {
    // With no stall, the server announces 100000 bytes, sends 50000 and closes.
    brokenProgram("/pay/updata/Brennix.exe", std::string(100000, 'B'), 0ms);
    SessionNet net;
    EXPECT_EQ(run(net), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_NE(m_observer.log.find("文件[Brennix.exe]未更新，保留原文件：下载失败"),
              std::string::npos)
        << m_observer.log;
    // A failed file does not stop the run: the files after it are still installed.
    EXPECT_EQ(file("Lintaro"), std::string(1000, 'L'));
    EXPECT_EQ(file("sever.ini"), "sever");
}

TEST_F(UpdateOverHttpTest, AStalledDownloadEndsAfterItsTimeOut) {
    // The stall outlasts any hang guard: only the client's low-speed limit ends the download.
    brokenProgram("/pay/updata/Brennix.exe", std::string(100000, 'B'), 120s);
    HttpLimits downloads = SessionNet::downloadLimits();
    // A one-second low-speed limit for downloads; the default page limits stay for the version
    // request.
    downloads.lowSpeedSeconds = 1;
    SessionNet net(SessionNet::pageLimits(), downloads);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(net), UpdateOutcome::Incomplete);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);  // a hang guard only
    EXPECT_EQ(file("Brennix"), "old brennix");
    // The 0% line from the start of the transfer stays in the log, followed by the failure reason.
    EXPECT_NE(m_observer.log.find("正在更新文件[Brennix.exe]...0%\r\n"
                                  "文件[Brennix.exe]未更新，保留原文件：下载失败（"),
              std::string::npos)
        << m_observer.log;
}

TEST_F(UpdateOverHttpTest, AVersionPageThatNeverComesEndsAfterItsTimeOut) {
    // The stall outlasts any hang guard: only the client's time-out ends the request.
    m_stalls["/pay/banben.asp"] = 120s;
    HttpLimits pages = SessionNet::pageLimits();
    // 800 ms for the whole version request, far below the 120 s stall.
    pages.totalTimeoutMs = 800;
    SessionNet net(pages, SessionNet::downloadLimits());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(net), UpdateOutcome::NoVersionPage);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);  // a hang guard only
}

TEST_F(UpdateOverHttpTest, AnUnreachableServerGivesNoVersionPage) {
    SessionNet net;
    UpdateConfig c = config();
    // Port 1 on the loopback host, which no FakeSite in this test uses; the files must stay as
    // they were.
    c.server = "127.0.0.1:1";
    EXPECT_EQ(runUpdate(net, c, m_observer), UpdateOutcome::NoVersionPage);
    EXPECT_EQ(file("Brennix"), "old brennix");
}

TEST_F(UpdateOverHttpTest, AnEndlessStreamStopsAtTheLimit) {
    m_endless.insert("/pay/updata/Brennix.exe");
    SessionNet net;
    UpdateConfig c = config();
    // 4u << 20 is 4194304 bytes, shown to the user as 4MB.
    c.maxProgramBytes = 4u << 20;
    EXPECT_EQ(runUpdate(net, c, m_observer), UpdateOutcome::Incomplete);
    EXPECT_NE(m_observer.log.find("文件[Brennix.exe]未更新，保留原文件：文件超过4MB，已停止下载"),
              std::string::npos)
        << m_observer.log;
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_EQ(file("Lintaro"), std::string(1000, 'L'));
}

TEST_F(UpdateOverHttpTest, AHugeVersionPageIsNoVersionPage) {
    // A version page of 20 MiB (20 << 20 digits) is treated like a failed connection, and no
    // version is written.
    page("/pay/banben.asp", "v" + std::string(20 << 20, '1') + "=");
    SessionNet net;
    EXPECT_EQ(run(net), UpdateOutcome::NoVersionPage);
    EXPECT_EQ(m_observer.log, "网络连接失败！请检查网络\r\n");
    EXPECT_FALSE(fs::exists(m_dir / "config.ini"));
}

// Sets BRENNIX_CA_FILE for one test and removes it again.
struct TrustedAuthority {
    // Overwrites any existing value; the destructor removes the variable rather than restoring an
    // earlier value.
    explicit TrustedAuthority(const std::string& file) {
        ::setenv("BRENNIX_CA_FILE", file.c_str(), 1);
    }
    ~TrustedAuthority() { ::unsetenv("BRENNIX_CA_FILE"); }
};

// A TLS FakeSite, trusted through BRENNIX_CA_FILE, redirects the version page to /pay/moved.asp at
// `target`, and every other path to the same path at `target`.
TEST_F(UpdateOverHttpTest, AnHttpsServerMayRedirectToHttpsButNotToHttp) {
    brennix::test::TempDir certDir;
    const auto certs = brennix::test::makeTestCertificates(certDir.path(), "update");
    ASSERT_TRUE(certs.made);
    TrustedAuthority trust(certs.authorityFile);
    brennix::test::FakeSite tls(certs.certificateFile, certs.keyFile);
    std::string target;
    tls.server().Get("/pay/.*", [&](const httplib::Request& req, httplib::Response& res) {
        // Only moved.asp gives content, and it gives the version page's bytes.
        if (req.path == "/pay/moved.asp") return answer("/pay/banben.asp", res);
        res.set_redirect(target + (req.path == "/pay/banben.asp" ? "/pay/moved.asp" : req.path),
                         302);
    });
    UpdateConfig c = config();
    c.server = tls.url("");
    SessionNet net;
    // To the plain server, where anyone on the way could answer: no version page.
    target = m_server.url("");
    // A redirect from https to plain http is not followed, so the run stops at the version page.
    EXPECT_EQ(runUpdate(net, c, m_observer), UpdateOutcome::NoVersionPage);
    // Within https it goes on.
    target = tls.url("");
    RecordingObserver observer;
    // The same session follows the https redirect and reads 3.1. The run ends Incomplete because
    // each file then redirects to itself and never arrives.
    EXPECT_EQ(runUpdate(net, c, observer), UpdateOutcome::Incomplete) << observer.log;
    EXPECT_NE(observer.log.find("检测网络版本号：3.1"), std::string::npos) << observer.log;
}

}  // namespace
}  // namespace brennix::updater
