// The window's outside features on the offscreen platform, against local fake sites: the
// odds page filled from a fake PC蛋蛋, the odds timer following its settings, the menu
// "(&G)获取游戏币" and the relief window. BRENNIX_SCREENSHOTS=<folder> also saves the odds
// page and the relief window as pictures.

#include "AutoBetPage.h"
#include "MainWindow.h"
#include "OddsGridModel.h"
#include "OutsideView.h"
#include "ReliefWindow.h"
#include "core/GameRules.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "engine/OutsideFeatures.h"
#include "fakesites/FakeSite.h"
#include "sites/HttpSession.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::test;

namespace {

// PC蛋蛋's odds page: `zero` for result 0, 18 for result 8 and 20 for 9 (below and above
// their reference odds); the others move around their reference odds from reading to
// reading, as a real page's do.
void serveOdds(brennix::test::FakeSite& site, std::string zero) {
    // The reading counter is shared by every request through a shared_ptr, so it outlives this
    // function inside the copied handler. It is atomic because the server runs its handlers on its
    // own threads. Each request takes the next value n, so two readings in a row give different
    // odds.
    auto readings = std::make_shared<std::atomic<int>>(0);
    site.server().Get("/play/pgMy28Detail.aspx", [zero, readings](const httplib::Request&,
                                                                  httplib::Response& res) {
        // Post-increment: the first request sees n = 0, the second n = 1, and so on.
        const int n = (*readings)++;
        std::string page = "<table>";
        for (int k = 0; k < 28; ++k) {
            // The factor is always one of 0.90, 0.95, 1.00, 1.05 or 1.10. For k = 1 and n = 0, (7
            // + 0) % 5 = 2 gives 1.00. For the next reading, n = 1, (7 + 3) % 5 = 0 gives 0.90.
            const double factor = 0.9 + 0.05 * ((k * 7 + n * 3) % 5);
            const std::string odds =
                k == 0   ? zero
                : k == 8 ? "18"
                : k == 9 ? "20"
                         : formatNumber(std::round(referenceOdds(k) * factor * 100) / 100);
            // One row per result, 0 through 27. Each row pairs a number_<k>.gif image cell with
            // the odds text.
            page += "<tr><td><img src=\"number_" + std::to_string(k) + ".gif\"></td><td>" + odds +
                    "</td></tr>";
        }
        brennix::test::FakeSite::sendGbk(res, page + "</table>");
    });
}

// Matches the top-level menu text and the item text exactly, including any '&' and trailing
// spaces. The first match wins, and nullptr comes back when either the menu or the item is absent.
QAction* menuAction(QMenuBar* bar, const QString& menu, const QString& item) {
    for (QAction* top : bar->actions())
        if (top->text() == menu && top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->text() == item) return a;
    return nullptr;
}

// Does nothing unless BRENNIX_SCREENSHOTS is set. The folder is created if needed, and the picture
// format follows the file name's suffix.
void screenshot(QWidget* widget, const char* name) {
    const QString folder = qEnvironmentVariable("BRENNIX_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QStringLiteral("/") + QString::fromLatin1(name));
}

}  // namespace

// QtTest runs each private slot below as its own test function, in declaration order.
class OutsideViewTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void oddsPageFillsFromTheSiteOnAWorker();
    void oddsTimerFollowsTheSettings();
    void reliefMenuAndWindow();
    void reliefNeedsThePartnerAddress();
};

void OutsideViewTest::oddsPageFillsFromTheSiteOnAWorker() {
    ProgramFolder folder;
    brennix::test::FakeSite pc;
    serveOdds(pc, "1100");
    Window w;
    Engine& engine = w->engine();
    engine.setGameId("pc28");
    engine.setSiteHost(pc.host());
    // The loaded history ends at issue 3071501, so the first reading is expected under issue
    // 3071502, one past it.
    engine.history().loadHistory("3071500|345|12/3071501|901|10/");
    OddsGridModel* model = w->outsideView()->oddsModel();
    auto* view = w->findChild<QTableView*>(QStringLiteral("赔率表格"));
    QVERIFY(view);
    QCOMPARE(view->model(), model);
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("期号"));
    QCOMPARE(model->headerData(28, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("27"));
    QCOMPARE(model->headerData(5, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignCenter));
    // Column widths checked before any reading: 70 for the issue column, 50 for column 1, and 36
    // for column 14.
    QCOMPARE(view->columnWidth(0), 70);
    QCOMPARE(view->columnWidth(1), 50);
    QCOMPARE(view->columnWidth(14), 36);

    engine.outside().odds().refresh();  // on a worker; the grid changes when it is back
    // refreshing() is already true when refresh() returns, so the fetch has not finished on the
    // calling thread. QTRY_COMPARE then spins the event loop until the row arrives.
    QVERIFY(engine.outside().odds().refreshing());
    QTRY_COMPARE(model->rowCount(), 1);
    QVERIFY(!engine.outside().odds().refreshing());
    QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(),
             QStringLiteral("3071502"));
    QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("1100"));
    // Column c shows result c − 1. Here column 1 holds result 0 at "1100" and is red, the same
    // colour as result 9 in column 10.
    QCOMPARE(model->data(model->index(0, 1), Qt::BackgroundRole).value<QColor>(),
             QColor(255, 0, 0));
    // Result 8 at 18 is below its 22.22; result 9 at 20 above its 18.18.
    QCOMPARE(model->data(model->index(0, 9), Qt::BackgroundRole).value<QColor>(),
             QColor(0, 0, 255));
    QCOMPARE(model->data(model->index(0, 10), Qt::BackgroundRole).value<QColor>(),
             QColor(255, 0, 0));
    QCOMPARE(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(),
             QColor(Qt::white));

    // The draw of 3071502 (sum 7) arrives: the next reading adds a row and blackens 7 below.
    engine.history().appendDraw("3071502", "1", "2", "4", "7");
    // The new reading is placed on top: row 0 now shows 3071503, and the earlier reading moves to
    // row 1.
    engine.outside().odds().refresh();
    QTRY_COMPARE(model->rowCount(), 2);
    // Column 8 is result 7, the sum of the draw 3071502 that row 1 covers.
    QCOMPARE(model->data(model->index(1, 8), Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 0));
    QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(),
             QStringLiteral("3071503"));
    // With i = 0, 1 and 2, issues 3071503 to 3071505 are drawn, and each reading adds one row: 3,
    // then 4, then 5 rows.
    for (int i = 0; i < 3; ++i) {  // a few more issues, for the picture
        engine.history().appendDraw(std::to_string(3071503 + i), "2", "5", std::to_string(i + 3),
                                    std::to_string(10 + i));
        engine.outside().odds().refresh();
        QTRY_COMPARE(model->rowCount(), 3 + i);
    }
    w->pressTabButton(MainWindow::OddsTab);
    // The window is shown on the odds tab and resized before measuring, so the widths checked are
    // the laid-out ones.
    w->resize(1300, 500);
    // Every column is as wide as its widest text, the last one too, and no wider than
    // that needs: no cell is cut to "165.…" and the last column is not stretched.
    const QFontMetrics metrics = view->fontMetrics();
    for (int c = 0; c < model->columnCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            widest = std::max(
                widest, metrics.horizontalAdvance(model->data(model->index(r, c), Qt::DisplayRole).toString()));
        // Strictly wider than the widest text, so no cell is elided.
        QVERIFY2(view->columnWidth(c) > widest, qPrintable(QString::number(c)));
        // The upper bound allows 20 pixels of padding, or 70 pixels when that is larger, which
        // covers the issue column's fixed 70.
        QVERIFY2(view->columnWidth(c) <= std::max(70, widest + 20), qPrintable(QString::number(c)));
    }
    screenshot(w.window.get(), "odds-statistics.png");
}

void OutsideViewTest::oddsTimerFollowsTheSettings() {
    ProgramFolder folder;
    Window w;
    QTimer* timer = w->outsideView()->oddsTimer();
    auto* enabled = w->autoBetPage()->findChild<QCheckBox*>(QStringLiteral("是否开启赔率分析"));
    auto* period = w->autoBetPage()->findChild<QLineEdit*>(QStringLiteral("赔率刷新周期"));
    QVERIFY(enabled && period);
    QVERIFY(!timer->isActive());
    // The timer stays off while the box is unchecked, even though the period changed.
    period->setText(QStringLiteral("8"));  // the countdown is 0: an edit alone sets nothing
    QVERIFY(!timer->isActive());
    enabled->click();
    QVERIFY(timer->isActive());
    // The period is read in seconds: 8 becomes an interval of 8000 ms.
    QCOMPARE(timer->interval(), 8000);
    // With a countdown of 30 set, a period edit takes effect at once, without touching the check
    // box.
    w->engine().roundParameters().setValue(param::Countdown, "30");
    period->setText(QStringLiteral("3"));
    QCOMPARE(timer->interval(), 3000);
    // A period of 0 stops the timer, and a positive one starts it again.
    period->setText(QStringLiteral("0"));
    QVERIFY(!timer->isActive());
    period->setText(QStringLiteral("5"));
    QVERIFY(timer->isActive());
    // The second click unchecks the box and stops the timer whatever the period is.
    enabled->click();
    QVERIFY(!timer->isActive());
}

void OutsideViewTest::reliefMenuAndWindow() {
    ProgramFolder folder;
    brennix::test::FakeSite partner;
    // The captcha counter is atomic because the handler runs on the server's thread while the test
    // reads it here.
    std::atomic<int> captchas{0};
    // Captured by reference, so clearing it at 238 changes what the second claim receives.
    std::string alert = "领取成功，获得1000豆";
    partner.server().Get("/member/inc/getcode.asp",
                         [&](const httplib::Request&, httplib::Response& res) {
                             ++captchas;
                             // A plain 60×28 PNG gives the window a picture to decode.
                             QImage image(60, 28, QImage::Format_RGB32);
                             image.fill(QColor(230, 230, 200));
                             QByteArray bytes;
                             QBuffer buffer(&bytes);
                             buffer.open(QIODevice::WriteOnly);
                             image.save(&buffer, "PNG");
                             res.set_content(bytes.toStdString(), "image/png");
                         });
    partner.server().Post(
        "/Earning/Jiuji.asp", [&](const httplib::Request&, httplib::Response& res) {
            brennix::test::FakeSite::sendGbk(
                res, "<script language=javascript>alert('" + alert + "');</script>");
        });
    // The partner address has to be in config.ini before the Window is built.
    writeIniValue(folder.path() / "config.ini", "setting", "partnersite", partner.host());
    Window w;
    QAction* claimItem = menuAction(w->menuBar(), QStringLiteral("(&G)获取游戏币"),
                                    QStringLiteral("芝麻西西领救济    "));
    QVERIFY(claimItem);
    QVERIFY(
        menuAction(w->menuBar(), QStringLiteral("(&G)获取游戏币"), QStringLiteral("芝麻西西抽奖")));
    claimItem->trigger();
    ReliefWindow* relief = w->outsideView()->reliefWindow();
    QVERIFY(relief);
    QCOMPARE(relief->windowTitle(), QStringLiteral("领救济"));
    QCOMPARE(relief->size(), QSize(322, 73));
    // Opening the window fetches one captcha without any click.
    QTRY_COMPARE(relief->capturesShown(), 1);
    QVERIFY(!relief->picture()->pixmap().isNull());
    relief->captchaBox()->setText(QStringLiteral("8a"));
    for (QPushButton* b : relief->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("刷新")) b->click();
    QTRY_COMPARE(relief->capturesShown(), 2);
    // Both pictures came from the server, so the refresh made a new request rather than reusing
    // the first image.
    QCOMPARE(captchas.load(), 2);
    QCOMPARE(relief->captchaBox()->text(), QStringLiteral("8a"));  // "刷新" keeps the entry
    screenshot(relief, "relief-window.png");

    relief->claim();
    QTRY_COMPARE(w.prompter->asked.size(), std::size_t(1));
    QCOMPARE(w.prompter->asked[0].title, std::string("提示"));
    QCOMPARE(w.prompter->asked[0].text, alert);
    // rfind with position 0 is a prefix test: the posted body must begin with the typed code.
    QVERIFY(partner.requestsTo("/Earning/Jiuji.asp").at(0).body.rfind("GetCode=8a&submit.x=", 0) ==
            0);
    alert.clear();
    // The alert is now empty, and the window shows its own fixed text instead.
    relief->claim();
    QTRY_COMPARE(w.prompter->asked.size(), std::size_t(2));
    QCOMPARE(w.prompter->asked[1].text, std::string("今天已领取完毕!明天再来吧"));
    relief->close();
}

void OutsideViewTest::reliefNeedsThePartnerAddress() {
    ProgramFolder folder;
    Window w;
    // With no partnersite in config.ini, opening creates no window and prompts once with text that
    // names the missing key.
    w->outsideView()->openReliefWindow();
    QVERIFY(!w->outsideView()->reliefWindow());
    QCOMPARE(w.prompter->asked.size(), std::size_t(1));
    QVERIFY(w.prompter->asked[0].text.find("partnersite") != std::string::npos);
}

BRENNIX_QTEST_MAIN(OutsideViewTest)
#include "OutsideViewTest.moc"
