// Quillet's window over update runs against an update server in memory.

#include "QuilletWindow.h"
#include "core/FileIo.h"
#include "core/IniFile.h"
#include "fakesites/FakeSite.h"
#include "support/QtTestMain.h"
#include "updater/core/FakeUpdateNet.h"
#include "updater/core/ReleaseKey.h"
#include "updater/core/SessionNet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <mutex>

using namespace brennix::updater;
using brennix::HttpResponse;
using brennix::test::FakeUpdateNet;
using brennix::test::ReleaseKey;

namespace {

const std::string kUrl = "http://update.test";
// The release key of these tests; the programs are downloaded, and then refused, as they
// are signed by another key.
const ReleaseKey& releaseKey() {
    static const ReleaseKey key;
    return key;
}

// A server whose program downloads stop at 2 of 3 parts until the test lets them go on.
class GatedNet : public FakeUpdateNet {
  public:
    HttpResponse download(const std::string& url, const Sink& sink,
                          const Progress& progress) override {
        progress(0, 0);
        sink("ab", 2);
        progress(2, 3);
        {
            std::unique_lock lock(m_mutex);
            // Bounded, so that a failed test cannot hang the window's destructor.
            m_gate.wait_for(lock, std::chrono::seconds(10), [this] { return m_open; });
        }
        sink("c", 1);
        progress(3, 3);
        // The bytes and progress were already reported by hand above, so the base download gets a
        // sink and a progress that drop everything; only its response is returned, which comes
        // from the page serverWith served.
        return FakeUpdateNet::download(
            url, [](const char*, std::size_t) { return true; },
            [](std::uint64_t, std::uint64_t) {});
    }
    // The flag is set under the mutex so a download checking it cannot miss the change. It stays
    // true, so every later download passes the gate without waiting. notify_all wakes every
    // download that is blocked at the gate.
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_gate.notify_all();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_gate;
    bool m_open = false;
};

// One update run: a QuilletWindow whose two folders are a fresh temporary folder. It counts how
// often the main program is launched, the milliseconds from start() to the last launch, and the
// launches at the end of the run.
struct Run {
    QTemporaryDir dir;
    int launches = 0;
    // Started only in start(), so launchedAfterMs counts from the run's start and not from the
    // window's construction.
    QElapsedTimer clock;
    qint64 launchedAfterMs = -1;
    // The launches counted by the first event after the run ended: a launch "at once" has
    // happened by then, one after a pause or a message has not.
    int launchesJustAfterTheRun = -1;
    std::unique_ptr<QuilletWindow> window;

    // An empty `server` or `key` leads to the window's paths for a missing update server or public
    // key. The same temporary folder is given for both paths of UpdateConfig.
    Run(std::unique_ptr<UpdateNet> net, const std::string& localVersion = "1.1",
        const std::string& server = "update.test",
        const std::string& key = releaseKey().publicBase64()) {
        const std::filesystem::path path = dir.path().toStdString();
        window = std::make_unique<QuilletWindow>(
            UpdateConfig{server, key, localVersion, path, path}, std::move(net), [this] {
                ++launches;
                launchedAfterMs = clock.elapsed();
            });
        // singleShot(0) defers the read to a later pass of the event loop. A launch made at once
        // is counted by then; one that waits for a pause or a message box is not.
        QObject::connect(window.get(), &QuilletWindow::runEnded, window.get(), [this] {
            QTimer::singleShot(0, window.get(), [this] { launchesJustAfterTheRun = launches; });
        });
        window->show();
    }
    void start() {
        clock.start();
        window->start();
    }
    QString log() const { return window->logText(); }
};

template <class Net = FakeUpdateNet>
std::unique_ptr<Net> serverWith(const std::string& versionPage) {
    auto net = std::make_unique<Net>();
    net->serve(kUrl + "/pay/banben.asp", versionPage);
    const ReleaseKey otherKey;
    for (const auto& [path, bytes] : {std::pair<std::string, std::string>{"Brennix.exe", "abc"},
                                      {"Lintaro.exe", "abc"},
                                      {"set.txt", "set"},
                                      {"sever.txt", "sever"}}) {
        net->serve(kUrl + "/pay/updata/" + path, bytes);
        net->serve(kUrl + "/pay/updata/" + path + ".sig",
                   otherKey.signFile("/pay/updata/" + path, "1.2", bytes));
    }
    return net;
}

}  // namespace

class QuilletWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The window, log and progress mark have fixed sizes. The mark starts on its first box, and
    // the three named timers exist before start().
    void theWindowHasItsControls() {
        Run run(serverWith("v1.1="));
        QCOMPARE(run.window->size(), QSize(500, 300));
        auto* log = run.window->findChild<QPlainTextEdit*>(QStringLiteral("log"));
        auto* mark = run.window->findChild<QLabel*>(QStringLiteral("progress"));
        QVERIFY(log && mark);
        QCOMPARE(log->size(), QSize(432, 153));
        QCOMPARE(mark->size(), QSize(88, 16));
        QCOMPARE(mark->text(), QStringLiteral("■ □ □ □ □"));
        for (const char* name : {"启动时钟", "时钟更新", "时钟1"})
            QVERIFY(run.window->findChild<QTimer*>(QString::fromUtf8(name)));
    }

    // After start() the "启动时钟" timer fires every 300 ms, and each tick moves the filled box one
    // place to the right.
    void theMarkRunsEvery300Milliseconds() {
        Run run(serverWith("v1.1="));
        run.start();
        auto* timer = run.window->findChild<QTimer*>(QStringLiteral("启动时钟"));
        QCOMPARE(timer->interval(), 300);
        QVERIFY(timer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(run.window->progressMark(), QStringLiteral("□ ■ □ □ □"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(run.window->progressMark(), QStringLiteral("□ □ ■ □ □"), 10000);
    }

    // Equal versions launch once, and only after the run has ended: launchesJustAfterTheRun is 0.
    // The launch comes at least 1900 ms after start().
    void equalVersionsStartTheMainProgramAfterThePause() {
        Run run(serverWith("v1.1=anything"));
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(run.launches, 1, 30000);
        QCOMPARE(run.launchesJustAfterTheRun, 0);
        QVERIFY2(run.launchedAfterMs >= 1900, qPrintable(QString::number(run.launchedAfterMs)));
        QCOMPARE(run.log(), QStringLiteral("正在检测程序更新...\r\n"
                                           "检测本地版本号：1.1\r\n"
                                           "检测网络版本号：1.1\r\n"
                                           "版本号一致，直接进入程序...\r\n"));
    }

    // An empty server name makes the launch happen at once: it has already been counted by the
    // first event after the run ends.
    void withoutAServerTheMainProgramStartsAtOnce() {
        Run run(serverWith("v1.2="), "1.1", "");
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(run.launches, 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(run.launchesJustAfterTheRun, 1, 30000);
        QVERIFY(run.log().endsWith(QStringLiteral("未设置更新服务器，直接进入程序...\r\n")));
    }

    // A page that is not a "v<version>=" line makes the window show an information box. The run
    // ends while the box is open, and the launch waits until the box is accepted.
    void noVersionPageShowsTheMessageThenStartsTheMainProgram() {
        Run run(serverWith("<html>busy</html>"));
        run.start();
        QMessageBox* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(box = run.window->findChild<QMessageBox*>(), 30000);
        QCOMPARE(box->windowTitle(), QStringLiteral("提示"));
        QCOMPARE(box->text(), QStringLiteral("网络连接失败！请检查网络"));
        QCOMPARE(box->icon(), QMessageBox::Information);
        QTRY_VERIFY_WITH_TIMEOUT(run.launchesJustAfterTheRun != -1, 30000);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(run.launches, 0);  // not while the message is shown
        box->accept();
        QTRY_COMPARE_WITH_TIMEOUT(run.launches, 1, 30000);
    }

    // GatedNet stops each program download at progress 2 of 3. 2/3 is 66.666…%, shown truncated as
    // "66.66%" (rounding would give 66.67%). While the download is held, the one-second "时钟更新"
    // timer must be running.
    void aDownloadShowsItsProgressLineEverySecond() {
        auto net = serverWith<GatedNet>("v1.2=");
        GatedNet* server = net.get();
        Run run(std::move(net));
        run.start();
        const QString brennixLine = QStringLiteral("正在更新文件[Brennix.exe]...66.66%\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(run.log().endsWith(brennixLine), 3000);
        QVERIFY(run.window->findChild<QTimer*>(QStringLiteral("时钟更新"))->isActive());
        QCOMPARE(run.window->findChild<QTimer*>(QStringLiteral("时钟更新"))->interval(), 1000);
        // Opening the gate lets every download finish. The refused signatures leave each file as
        // it was, and the run ends with "更新未完成".
        server->open();
        QTRY_COMPARE_WITH_TIMEOUT(run.launches, 1, 3000);
        QVERIFY(!run.window->findChild<QTimer*>(QStringLiteral("时钟更新"))->isActive());
        QVERIFY(!run.window->findChild<QTimer*>(QStringLiteral("时钟1"))->isActive());
        // Each progress line was replaced by the download's last line.
        QCOMPARE(run.log(), QStringLiteral("正在检测程序更新...\r\n"
                                           "检测本地版本号：1.1\r\n"
                                           "检测网络版本号：1.2\r\n"
                                           "检测到新版本，正在进行更新...\r\n"
                                           "正在更新文件[Brennix.exe]...100%\r\n"
                                           "文件[Brennix.exe]未更新，保留原文件：签名无效（文件、路径或版本不符）\r\n"
                                           "正在更新文件[Lintaro.exe]...100%\r\n"
                                           "文件[Lintaro.exe]未更新，保留原文件：签名无效（文件、路径或版本不符）\r\n"
                                           "文件[set.ini]未更新，保留原文件：签名无效（文件、路径或版本不符）\r\n"
                                           "文件[sever.ini]未更新，保留原文件：签名无效（文件、路径或版本不符）\r\n"
                                           "更新未完成，进入程序...\r\n"));
    }

    // Closing while the download is held is refused but stops the run. Once the gate opens, the
    // log shows the cancellation, the run never reaches set.ini, and the main program still
    // starts. After that the window closes.
    void closingDuringARunStopsItAndStillStartsTheMainProgram() {
        auto net = serverWith<GatedNet>("v1.2=");
        GatedNet* server = net.get();
        Run run(std::move(net));
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(run.log().contains(QStringLiteral("66.66%")), 3000);
        QVERIFY(!run.window->close());  // refused while the run goes on
        server->open();
        QTRY_COMPARE_WITH_TIMEOUT(run.launches, 1, 3000);
        QVERIFY(run.log().contains(QStringLiteral("更新已取消")));
        QVERIFY(!run.log().contains(QStringLiteral("[set.ini]")));
        QVERIFY(run.window->close());
    }

    // With an empty public key the window sends no request at all (asked() stays empty) and
    // launches within a second.
    void withoutAKeyNothingIsAskedAndTheMainProgramStartsAtOnce() {
        auto net = serverWith("v1.2=");
        FakeUpdateNet* server = net.get();
        Run run(std::move(net), "1.1", "update.test", "");
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(run.launches, 1, 1000);
        QVERIFY(server->asked().empty());
        QVERIFY(run.log().endsWith(
            QStringLiteral("未设置更新公钥(updatekey)，设置之前不检查更新，直接进入程序...\r\n")));
    }

    // set.txt answers with 1,048,576 'x' characters and a second line. The window's log text keeps
    // all of it, but the shown widget holds fewer than 5000 characters, still begins that file's
    // line, and ends with the closing line.
    void anEndlessLineIsNotLaidOutWhole() {
        // A megabyte of error text from the network, as a server or proxy might cause.
        auto net = serverWith("v1.2=");
        net->serve(kUrl + "/pay/updata/set.txt",
                   HttpResponse{{}, 0, std::string(1 << 20, 'x') + "\r\nend"});
        Run run(std::move(net));
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(run.launches, 1, 5000);
        QVERIFY(run.log().size() > (1 << 20));  // the log keeps it all
        auto* log = run.window->findChild<QPlainTextEdit*>(QStringLiteral("log"));
        const QString shown = log->toPlainText();
        QVERIFY2(shown.size() < 5000, qPrintable(QString::number(shown.size())));
        QVERIFY(shown.contains(QStringLiteral("文件[set.ini]未更新，保留原文件：xxx")));
        QVERIFY(shown.endsWith(QStringLiteral("更新未完成，进入程序...")));
    }

    // A release of real size over HTTP, with the picture of the window during its download.
    void aRealSizeDownloadOverHttpIsInstalled() {
        // A signed 48 MiB release served over real HTTP by FakeSite and fetched with SessionNet.
        // Every file is signed with releaseKey() for version "1.2", so the install succeeds.
        const std::string brennix = realSizeProgram();
        const std::string lintaro = "#!/bin/sh\n";
        const std::string version = "1.2";
        brennix::test::FakeSite server;
        std::mutex mutex;
        std::condition_variable gate;
        bool open = false;
        // Adds the route "<path>.sig". The signature is made once, when the route is added, and
        // captured by value.
        const auto sign = [&](const std::string& path, const std::string& bytes) {
            server.server().Get(path + ".sig", [sig = releaseKey().signFile(path, version, bytes)](
                                                   const httplib::Request&, httplib::Response& res) {
                res.set_content(sig, "application/octet-stream");
            });
        };
        server.server().Get("/pay/banben.asp", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content("v" + version + "=", "text/plain");
        });
        // Two thirds of the main program come at once; the rest when the test lets it.
        server.server().Get("/pay/updata/Brennix.exe", [&](const httplib::Request&,
                                                           httplib::Response& res) {
            // Sent in chunks of at most 1 MiB. At an offset of two thirds or more, the provider
            // waits up to 20 s for the gate, and returning false aborts the transfer. Worked
            // example: 48 MiB / 3 × 2 = 32 MiB, so 32 whole chunks arrive first, which is 32/48 =
            // 66.66%.
            res.set_content_provider(
                brennix.size(), "application/octet-stream",
                [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset >= brennix.size() / 3 * 2) {
                        std::unique_lock lock(mutex);
                        if (!gate.wait_for(lock, std::chrono::seconds(20), [&] { return open; }))
                            return false;
                    }
                    return sink.write(brennix.data() + offset, std::min<std::size_t>(length, 1 << 20));
                });
        });
        sign("/pay/updata/Brennix.exe", brennix);
        for (const auto& [path, bytes] :
             {std::pair<std::string, std::string>{"/pay/updata/Lintaro.exe", lintaro},
              {"/pay/updata/set.txt", "[config]\r\n"},
              {"/pay/updata/sever.txt", "[site]\r\n"}}) {
            server.server().Get(path, [bytes](const httplib::Request&, httplib::Response& res) {
                res.set_content(bytes, "application/octet-stream");
            });
            sign(path, bytes);
        }
        QTemporaryDir dir;
        const std::filesystem::path folder = dir.path().toStdString();
        int launches = 0;
        QuilletWindow window(UpdateConfig{server.host(), releaseKey().publicBase64(), "1.1", folder,
                                          folder},
                             std::make_unique<SessionNet>(), [&] { ++launches; });
        window.show();
        window.start();
        // The log reaches 66.66% while the rest of the file is held back. That is the moment
        // saveScreenshot captures.
        QTRY_VERIFY_WITH_TIMEOUT(
            window.logText().endsWith(QStringLiteral("正在更新文件[Brennix.exe]...66.66%\r\n")),
            30000);
        saveScreenshot(window);
        {
            // Set under the mutex before notify_all, so the waiting provider's predicate sees the
            // change.
            std::lock_guard lock(mutex);
            open = true;
        }
        gate.notify_all();
        QTRY_COMPARE_WITH_TIMEOUT(launches, 1, 60000);
        QVERIFY2(window.logText().endsWith(QStringLiteral("更新已完成，进入程序...\r\n")),
                 qPrintable(window.logText()));
        // The main program is installed in the folder as "Brennix", byte for byte, and
        // config.ini's [setting] version becomes the served version.
        QVERIFY(brennix::readFileBytes(folder / "Brennix", nullptr, brennix.size()) == brennix);
        QCOMPARE(brennix::readIniValue(folder / "config.ini", "setting", "version"), version);
    }

  private:
    // A program of the size of a real build: 48 MiB that no two runs share.
    static std::string realSizeProgram() {
        // 48 << 20 = 50,331,648 bytes of '#' after a short shell script. Starting at byte 64,
        // every 4096th byte is a random letter, so the contents differ from run to run.
        std::string bytes = "#!/bin/sh\nexit 0\n";
        bytes.resize(48u << 20, '#');
        for (std::size_t i = 64; i < bytes.size(); i += 4096)
            bytes[i] = static_cast<char>('a' + QRandomGenerator::global()->bounded(26));
        return bytes;
    }

    // BRENNIX_SCREENSHOTS=<folder>: the picture of an update in progress for the README.
    static void saveScreenshot(QWidget& window) {
        // Only when BRENNIX_SCREENSHOTS names a folder: the folder is made if needed and the
        // picture saved as quillet-updating.png in it.
        const QString folder = qEnvironmentVariable("BRENNIX_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        QVERIFY(window.grab().save(folder + QStringLiteral("/quillet-updating.png")));
    }
};

// Registers the class under its name, so the folder's shared test program runs it when given
// "QuilletWindowTest" as its first argument.
BRENNIX_QTEST_MAIN(QuilletWindowTest)
#include "QuilletWindowTest.moc"
