/*
 * Bridges the engine's outside features to Qt. The odds timer follows the period the grid's timer
 * announces. Once start runs, the clock timer passes the engine one second at a time. Background
 * jobs run through workerRunner on detached threads that share one Http session. Each job holds
 * the shared m_alive flag, so steps that come back after the view is destroyed are skipped. A
 * second request for the relief window raises the open one.
 */
#include "OutsideView.h"

#include "OddsGridModel.h"
#include "Prompter.h"
#include "ReliefWindow.h"
#include "engine/OutsideFeatures.h"
#include "relief/ReliefTools.h"
#include "sites/HttpSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <thread>

namespace brennix::gui {

OutsideView::OutsideView(Engine& engine, std::function<Prompter&()> prompter, QWidget* window)
    : QObject(window),
      m_engine(engine),
      m_prompter(std::move(prompter)),
      m_window(window),
      m_http(std::make_shared<HttpSession>()),
      m_alive(std::make_shared<bool>(true)) {
    OutsideFeatures& outside = engine.outside();
    m_oddsModel = new OddsGridModel(outside.odds().grid(), this);
    m_oddsTimer = new QTimer(this);
    m_oddsTimer->setObjectName(QStringLiteral("时钟赔率"));
    connect(m_oddsTimer, &QTimer::timeout, this, [this] { m_engine.outside().odds().refresh(); });
    // A positive period restarts the timer with that many milliseconds; zero or less stops it.
    m_subscriptions.push_back(outside.odds().timer().periodChanged.connect([this](long period) {
        if (period > 0)
            m_oddsTimer->start(static_cast<int>(period));
        else
            m_oddsTimer->stop();
    }));
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, [this] { m_engine.outside().secondPassed(); });
    // The runner is set here, before start makes any request that needs a thread.
    outside.setRunner(workerRunner());
}

OutsideView::~OutsideView() {
    *m_alive = false;
    // After this the engine has no runner pointing at this view.
    m_engine.outside().setRunner({});  // the window deletes the view before the engine
}

BackgroundRunner OutsideView::workerRunner() {
    // The jobs capture copies of the shared pointers, never this, so a late job touches nothing
    // the view owns.
    std::shared_ptr<Http> http = m_http;
    std::shared_ptr<bool> alive = m_alive;
    return [http, alive](BackgroundJob job) {
        // A plain detached thread: a request that stalls never holds up the window's exit.
        std::thread([http, alive, job = std::move(job)] {
            // The job runs on the worker thread. A null step means there is nothing to hand back.
            BackgroundStep step = job(*http);
            if (!step) return;
            // A queued call on qApp runs the step on the application's thread, and only if the
            // view is still alive then.
            QMetaObject::invokeMethod(
                qApp,
                [alive, step] {
                    if (*alive) step();
                },
                Qt::QueuedConnection);
        }).detach();
    };
}

void OutsideView::watchOddsSettings(QCheckBox* enabled, QLineEdit* period) {
    // The page writes a change into the engine's settings first (its own connections).
    connect(enabled, &QCheckBox::toggled, this,
            [this] { m_engine.outside().recomputeOddsPeriod(); });
    connect(period, &QLineEdit::textChanged, this,
            [this] { m_engine.outside().oddsPeriodEdited(); });
}

void OutsideView::addReliefMenu(QMenuBar* bar) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(kReliefMenu));
    menu->addAction(QString::fromUtf8(kReliefMenuClaim), this, &OutsideView::openReliefWindow);
    menu->addAction(QString::fromUtf8(kReliefMenuLottery), this, &OutsideView::sendLottery);
}

void OutsideView::start() {
    m_engine.outside().recomputeOddsPeriod();
    m_engine.outside().startNetworkClock();
    m_clockTimer->start();
}

void OutsideView::openReliefWindow() {
    const std::string base = m_engine.outside().partnerBase();
    // Without the partner address the user is told where to set it, and no window opens.
    if (base.empty()) {
        m_prompter().inform("提示",
                            "芝麻西西网址未设置: 请在 config.ini 的 [setting] 中填写 partnersite");
        return;
    }
    // QPointer turns null once the window is deleted on close, so the next request builds a new
    // window.
    if (m_relief) {
        m_relief->raise();
        return;
    }
    BackgroundRunner run = workerRunner();
    ReliefWindow::Actions actions;
    // Each action posts a job; its text or picture bytes come back to the window's callback on the
    // application's thread.
    actions.fetchCaptcha = [run, base](std::function<void(const std::string&)> show) {
        run([base, show](Http& http) -> BackgroundStep {
            std::string bytes = fetchReliefCaptcha(http, base);
            return [show, bytes] { show(bytes); };
        });
    };
    actions.claim = [run, base](const std::string& captcha,
                                std::function<void(const std::string&)> show) {
        run([base, captcha, show](Http& http) -> BackgroundStep {
            std::string text = claimRelief(http, base, captcha);
            return [show, text] { show(text); };
        });
    };
    actions.showMessage = [this](const std::string& text) { m_prompter().inform("提示", text); };
    m_relief = new ReliefWindow(std::move(actions), m_window);
    m_relief->setAttribute(Qt::WA_DeleteOnClose);
    m_relief->show();
}

ReliefWindow* OutsideView::reliefWindow() const { return m_relief; }

void OutsideView::sendLottery() { m_engine.outside().sendLotteryRequest(); }

}  // namespace brennix::gui
