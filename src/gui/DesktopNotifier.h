#pragma once
// Tells the desktop what the user must hear about while the window may be hidden: the
// engine's events become notifications of the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Without a session bus or a service,
// nothing happens; "桌面通知" switched off, nothing is sent.

#include "core/EngineEvent.h"
#include "core/Signal.h"

#include <QString>

namespace brennix {
class Engine;
}

namespace brennix::gui {

class DesktopNotifier {
  public:
    explicit DesktopNotifier(Engine& engine);

    // The title of the notification of an event.
    static QString titleOf(EngineEventKind kind);
    // Sends one notification without waiting for the answer; false when no notification
    // service runs (or the bus is unreachable).
    static bool notify(const QString& title, const QString& body);

  private:
    void onEvent(const EngineEvent& event);

    Engine& m_engine;
    Subscription m_subscription;
};

}  // namespace brennix::gui
