// Quillet's window over update runs against an update server in memory.

#include "QtTestMain.h"
#include "QuilletWindow.h"
#include "updater/core/FakeUpdateNet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <mutex>

using namespace brennix::updater;
using brennix::HttpResponse;
using brennix::updater::test::FakeUpdateNet;

namespace {

const std::string kUrl = "http://update.test";
// Any 32 bytes: the programs are downloaded, and then refused for want of a signature.
const std::string kKey = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";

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
        return FakeUpdateNet::download(
            url, [](const char*, std::size_t) { return true; },
            [](std::uint64_t, std::uint64_t) {});
    }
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

struct Run {
    QTemporaryDir dir;
    int launches = 0;
    QElapsedTimer clock;
    qint64 launchedAfterMs = -1;
    // The launches counted by the first event after the run ended: a launch "at once" has
    // happened by then, one after a pause or a message has not.
    int launchesJustAfterTheRun = -1;
    std::unique_ptr<QuilletWindow> window;

    Run(std::unique_ptr<UpdateNet> net, const std::string& localVersion = "1.1",
        const std::string& server = "update.test", const std::string& key = {}) {
        const std::filesystem::path path = dir.path().toStdString();
        window = std::make_unique<QuilletWindow>(
            UpdateConfig{server, key, localVersion, path, path}, std::move(net), [this] {
                ++launches;
                launchedAfterMs = clock.elapsed();
            });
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
    net->serve(kUrl + "/pay/updata/Brennix.exe", "abc");
    net->serve(kUrl + "/pay/updata/Lintaro.exe", "abc");
    net->serve(kUrl + "/pay/updata/set.txt", "set");
    net->serve(kUrl + "/pay/updata/sever.txt", "sever");
    return net;
}

}  // namespace

class QuilletWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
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

    void theMarkRunsEvery300Milliseconds() {
        Run run(serverWith("v1.1="));
        run.start();
        auto* timer = run.window->findChild<QTimer*>(QStringLiteral("启动时钟"));
        QCOMPARE(timer->interval(), 300);
        QVERIFY(timer->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(run.window->progressMark(), QStringLiteral("□ ■ □ □ □"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(run.window->progressMark(), QStringLiteral("□ □ ■ □ □"), 10000);
    }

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

    void withoutAServerTheMainProgramStartsAtOnce() {
        Run run(serverWith("v1.2="), "1.1", "");
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(run.launches, 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(run.launchesJustAfterTheRun, 1, 30000);
        QVERIFY(run.log().endsWith(QStringLiteral("未设置更新服务器，直接进入程序...\r\n")));
    }

    void noVersionPageShowsTheMessageThenStartsTheMainProgram() {
        Run run(serverWith("<html>busy</html>"));
        run.start();
        QMessageBox* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(box = run.window->findChild<QMessageBox*>(), 30000);
        QCOMPARE(box->windowTitle(), QStringLiteral("提示"));
        QCOMPARE(box->text(), QStringLiteral("网络连接失败！请检查网络"));
        QCOMPARE(box->icon(), QMessageBox::Information);
        QTRY_VERIFY_WITH_TIMEOUT(run.launchesJustAfterTheRun != -1, 30000);
        QCOMPARE(run.launches, 0);  // not while the message is shown
        box->accept();
        QTRY_COMPARE_WITH_TIMEOUT(run.launches, 1, 30000);
    }

    void aDownloadShowsItsProgressLineEverySecond() {
        auto net = serverWith<GatedNet>("v1.2=");
        GatedNet* server = net.get();
        Run run(std::move(net), "1.1", "update.test", kKey);
        run.start();
        const QString brennixLine = QStringLiteral("正在更新文件[Brennix.exe]...66.66%\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(run.log().endsWith(brennixLine), 3000);
        QVERIFY(run.window->findChild<QTimer*>(QStringLiteral("时钟更新"))->isActive());
        QCOMPARE(run.window->findChild<QTimer*>(QStringLiteral("时钟更新"))->interval(), 1000);
        saveScreenshot(*run.window);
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
                                           "文件[Brennix.exe]未更新，保留原文件：没有签名文件\r\n"
                                           "正在更新文件[Lintaro.exe]...100%\r\n"
                                           "文件[Lintaro.exe]未更新，保留原文件：没有签名文件\r\n"
                                           "正在更新文件[set.ini]...100%\r\n"
                                           "正在更新文件[sever.ini]...100%\r\n"
                                           "更新未完成，进入程序...\r\n"));
    }

    void closingDuringARunStopsItAndStillStartsTheMainProgram() {
        auto net = serverWith<GatedNet>("v1.2=");
        GatedNet* server = net.get();
        Run run(std::move(net), "1.1", "update.test", kKey);
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(run.log().contains(QStringLiteral("66.66%")), 3000);
        QVERIFY(!run.window->close());  // refused while the run goes on
        server->open();
        QTRY_COMPARE_WITH_TIMEOUT(run.launches, 1, 3000);
        QVERIFY(run.log().contains(QStringLiteral("更新已取消")));
        QVERIFY(!run.log().contains(QStringLiteral("[set.ini]")));
        QVERIFY(run.window->close());
    }

  private:
    // BRENNIX_SCREENSHOTS=<folder>: the picture of an update in progress for the README.
    static void saveScreenshot(QWidget& window) {
        const QString folder = qEnvironmentVariable("BRENNIX_SCREENSHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        QVERIFY(window.grab().save(folder + QStringLiteral("/quillet-updating.png")));
    }
};

BRENNIX_QTEST_MAIN(QuilletWindowTest)
#include "QuilletWindowTest.moc"
