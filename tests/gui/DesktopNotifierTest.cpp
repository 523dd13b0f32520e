// Desktop notifications: a small notification service of the test's own on a private
// session bus (ctest runs this program under dbus-run-session) records what the window
// sends for the engine's events, and nothing when "桌面通知" is off or no service runs.

#include "DesktopNotifier.h"
#include "MainWindow.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

using namespace brennix;
using namespace brennix::gui;

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

// The notification service as a desktop runs it, on a bus connection of its own so that
// every call travels through the bus.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    struct Note {
        QString app, icon, title, body;
    };
    QList<Note> received;

  public Q_SLOTS:
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int) {
        received.append({app, icon, summary, body});
        return static_cast<uint>(received.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

}  // namespace

class DesktopNotifierTest : public QObject {
    Q_OBJECT

  private:
    FakeNotifications m_service;
    QDBusConnection m_serviceBus{QString()};

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "runs under dbus-run-session (see tests/CMakeLists.txt)");
    }

    void withoutAServiceNothingIsSent() {
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        QVERIFY(!DesktopNotifier::notify(QStringLiteral("t"), QStringLiteral("b")));
    }

    void startTheService() {
        m_serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                     QStringLiteral("notification-service"));
        QVERIFY(m_serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                            &m_service, QDBusConnection::ExportAllSlots));
        QVERIFY(m_serviceBus.registerService(kService));
    }

    void engineEventsBecomeNotificationsWhileTheSwitchIsOn() {
        test::ProgramFolder folder;
        Engine engine(folder.path());
        DesktopNotifier notifier(engine);
        m_service.received.clear();
        engine.settings().notifications = false;  // "桌面通知" off: nothing goes out
        engine.events.emit({EngineEventKind::BetNotSent, "第1031期投注未发送: connection refused"});
        engine.settings().notifications = true;
        engine.events.emit({EngineEventKind::AutoBetStopped, "达到盈利目标,自动投注停止 (盈利 2000)"});
        engine.events.emit({EngineEventKind::SiteSilent, "网站没有响应"});
        // Calls arrive in order: once the second is in, the switched-off one never came.
        QTRY_COMPARE(m_service.received.size(), 2);
        const FakeNotifications::Note stop = m_service.received.at(0);
        QCOMPARE(stop.app, QStringLiteral("Brennix"));
        QCOMPARE(stop.icon, QStringLiteral("io.github.brennix.Brennix"));
        QCOMPARE(stop.title, QStringLiteral("自动投注已停止"));
        QCOMPARE(stop.body, QStringLiteral("达到盈利目标,自动投注停止 (盈利 2000)"));
        QCOMPARE(m_service.received.at(1).title, QStringLiteral("网站没有响应"));
    }

    void theWindowNotifiesAStopRuleOfTheTestGame() {
        test::ProgramFolder folder;
        MainWindow window;
        m_service.received.clear();
        QVERIFY(window.engine().settings().notifications);  // on by default
        // A bet of the test game settles with the balance above the target.
        Engine& engine = window.engine();
        engine.setGameId(kTestGameId);
        engine.loginTestGame();
        engine.settings().stopAbove = true;
        engine.settings().stopAboveAmount = "1";
        engine.board().setBoxText(5, "100");
        engine.autoBetting().submitBet();
        engine.history().makeTestDraw(engine.random());
        engine.autoBetting().settle();
        QTRY_COMPARE(m_service.received.size(), 1);
        QCOMPARE(m_service.received.at(0).title, QStringLiteral("自动投注已停止"));
        QVERIFY(m_service.received.at(0).body.startsWith(QStringLiteral("达到盈利目标")));
    }
};

BRENNIX_QTEST_MAIN(DesktopNotifierTest)
#include "DesktopNotifierTest.moc"
