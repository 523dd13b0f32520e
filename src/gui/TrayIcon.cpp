/*
 * Builds the tray icon and its context menu for an Engine, and keeps the tooltip and the pause
 * action current. The constructor wires each menu entry to a caller-supplied command. setShown and
 * refresh then read the engine's selected game, balance field and profit parameter on demand.
 */
#include "TrayIcon.h"

#include "engine/Engine.h"
#include "sites/GameCatalogue.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace brennix::gui {
namespace {

// The menu text of the selected game ("未选择游戏" before one is chosen).
QString gameName(const Engine& engine) {
    // Lookup order: no game id gives the placeholder, then the test game, then a catalogue entry
    // matching both id and code, then the first entry with that id, and otherwise the raw id.
    if (engine.gameId().empty()) return QStringLiteral("未选择游戏");
    if (engine.isTestGame()) return QStringLiteral("游戏模式测试");
    const GameChoice* any = nullptr;
    for (const GameChoice& choice : gameCatalogue()) {
        if (choice.gameId != engine.gameId()) continue;
        if (choice.gameCode == engine.gameCode()) return QString::fromStdString(choice.item);
        if (!any) any = &choice;
    }
    return QString::fromStdString(any ? any->item : engine.gameId());
}

QString orDash(const std::string& text) {
    return text.empty() ? QStringLiteral("-") : QString::fromStdString(text);
}

}  // namespace

QIcon brennixIcon() {
    QIcon icon;
    // One pixmap is drawn per size, and QIcon picks among them by the size requested.
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xb3, 0x26, 0x1e));
        painter.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
        painter.setBrush(QColor(0xf6, 0xc3, 0x43));
        painter.drawEllipse(QRectF(size * 0.12, size * 0.12, size * 0.76, size * 0.76));
        QFont font;
        font.setBold(true);
        // Text size is 42% of the icon with a floor of 7 pixels: size 16 gives 6.72, truncated to
        // 6, so 7 is used; size 48 gives 20.
        font.setPixelSize(qMax(7, static_cast<int>(size * 0.42)));
        painter.setFont(font);
        painter.setPen(QColor(0x5b, 0x3a, 0x00));
        painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("28"));
        // The painter must end before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

TrayIcon::TrayIcon(Engine& engine, Commands commands, QObject* parent)
    : QObject(parent), m_engine(engine), m_menu(new QMenu) {
    // The menu is created without a parent, so the destructor deletes it; m_pause is kept so that
    // refresh can enable or disable it.
    m_menu->setObjectName(QStringLiteral("托盘菜单"));
    m_menu->addAction(QStringLiteral("显示"), this, commands.show);
    m_pause = m_menu->addAction(QStringLiteral("暂停自动投注"), this, commands.pauseAutoBetting);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("退出"), this, commands.quit);
    m_icon = new QSystemTrayIcon(brennixIcon(), this);
    m_icon->setContextMenu(m_menu);
    // A click on the icon itself shows the window, as "显示" does.
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [show = commands.show](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) show();
            });
}

TrayIcon::~TrayIcon() { delete m_menu; }

void TrayIcon::setShown(bool shown) {
    // Refreshing before making the icon visible means it never appears with a stale tooltip or
    // pause state.
    m_shown = shown;
    if (shown) refresh();
    m_icon->setVisible(shown);
}

QString TrayIcon::toolTip() const {
    // Field 3 of the status bar supplies the balance; an empty balance or profit shows as a dash.
    return QStringLiteral("Brennix\n游戏: %1\n游戏币: %2\n今日盈利: %3")
        .arg(gameName(m_engine), orDash(m_engine.statusBar().field(3)),
             orDash(m_engine.roundParameters().value(param::Profit)));
}

void TrayIcon::refresh() {
    // Only while automatic betting runs is there something to pause.
    m_pause->setEnabled(!m_engine.autoBetting().startEnabled());
    m_icon->setToolTip(toolTip());
}

}  // namespace brennix::gui
