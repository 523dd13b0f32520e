#pragma once
// The icon in the desktop's tray area while the window is hidden ("(H)隐藏"): its tooltip
// shows the game, the balance and today's profit; its menu shows the window again, pauses
// automatic betting or ends the program.

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace brennix {
class Engine;
}

namespace brennix::gui {

// Brennix's icon, drawn so that it needs no image plug-in.
QIcon brennixIcon();

class TrayIcon : public QObject {
    Q_OBJECT
  public:
    struct Commands {
        std::function<void()> show;              // "显示"
        std::function<void()> pauseAutoBetting;  // "暂停自动投注"
        std::function<void()> quit;              // "退出"
    };
    TrayIcon(Engine& engine, Commands commands, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shown while the window is hidden; refreshed on every countdown tick while shown.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void refresh();

    QString toolTip() const;
    QMenu* menu() const { return m_menu; }
    QAction* pauseAction() const { return m_pause; }

  private:
    Engine& m_engine;
    QMenu* m_menu = nullptr;
    QAction* m_pause = nullptr;
    QSystemTrayIcon* m_icon = nullptr;
    bool m_shown = false;
};

}  // namespace brennix::gui
