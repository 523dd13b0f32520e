/*
 * Turns engine events into desktop notifications over the session D-Bus freedesktop Notifications
 * interface. Each event checks the notification setting, maps the event kind to a title and sends
 * a Notify call with the event text as body.
 */
#include "DesktopNotifier.h"

#include "engine/Engine.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace brennix::gui {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

// The subscription is made in the initializer list so events reach onEvent for as long as the
// notifier holds it.
DesktopNotifier::DesktopNotifier(Engine& engine)
    : m_engine(engine),
      m_subscription(engine.events.connect([this](const EngineEvent& e) { onEvent(e); })) {}

// The fallback title covers values outside the listed kinds.
QString DesktopNotifier::titleOf(EngineEventKind kind) {
    switch (kind) {
    case EngineEventKind::AutoBetStopped: return QStringLiteral("自动投注已停止");
    case EngineEventKind::SiteSilent: return QStringLiteral("网站没有响应");
    case EngineEventKind::SiteAnswersAgain: return QStringLiteral("网站恢复响应");
    case EngineEventKind::LoginEnded: return QStringLiteral("登陆已失效");
    case EngineEventKind::BetNotSent: return QStringLiteral("投注未发送");
    case EngineEventKind::BetResultUnknown: return QStringLiteral("投注结果未知");
    case EngineEventKind::BetUnconfirmed: return QStringLiteral("投注结果无法确认");
    }
    return QStringLiteral("Brennix");
}

bool DesktopNotifier::notify(const QString& title, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus, for example in a headless session, nothing is sent and false is
    // returned.
    if (!bus.isConnected() || !bus.interface()) return false;
    // A service the bus starts on demand counts as running.
    QDBusConnectionInterface* busInterface = bus.interface();
    // Returns false only when the service is neither running nor activatable.
    if (!busInterface->isServiceRegistered(kService).value() &&
        !busInterface->activatableServiceNames().value().contains(kService))
        return false;
    // A replaces_id of 0 asks for a new notification and an expire_timeout of -1 leaves the
    // duration to the server.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                       QStringLiteral("Notify"));
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    call << QStringLiteral("Brennix") << 0u << QStringLiteral("io.github.brennix.Brennix")
         << title << body << QStringList() << QVariantMap() << -1;
    // send only queues the call and does not wait for a reply, so true means it was sent, not
    // shown.
    return bus.send(call);
}

// The setting is read at every event, so turning notifications off takes effect at once.
void DesktopNotifier::onEvent(const EngineEvent& event) {
    if (!m_engine.settings().notifications) return;
    notify(titleOf(event.kind), QString::fromStdString(event.text));
}

}  // namespace brennix::gui
