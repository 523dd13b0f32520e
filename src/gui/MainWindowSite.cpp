// The window's side of a game site: choosing a site game fetches its captcha, a click on
// the picture fetches a new one, "登陆" logs in and downloads the history on workers while
// the progress panel shows, and the site's message boxes reach the user.

#include "LoginBar.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "SiteWorkerPool.h"
#include "TextTableModel.h"
#include "engine/GameSelection.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace brennix::gui {

// Whatever ran before, a game choice starts over at the login bar: automatic betting stops,
// the timers wait for the next history, and the answers still on their way from the game
// left are dropped when they come. The history keeps its rows.
void MainWindow::leaveCurrentGame() {
    m_countdownTimer->stop();
    m_pollTimer->stop();
    m_loginClock->stop();
    m_loginBar->hideWaiting();
    m_siteWorkers->dropAnswers();
    leaveGame(*m_engine);
    showAutoBetState();
    m_loadingHistory = false;
    m_progressPanel->hide();
    m_topBars->setCurrentIndex(0);
    m_countdownLabel->setText(QStringLiteral("0"));
    CaptchaPicture* picture = m_loginBar->picture();
    picture->clear();
    picture->setFixedSize(70, 28);
    m_loginBar->captcha()->clear();
    m_loginBar->captcha()->setEnabled(true);
    m_loginBar->loginButton()->setEnabled(true);
    m_gameMenu->menuAction()->setEnabled(true);
    m_siteState->hide();
}

// "游戏模式测试": the test game needs no address and no captcha; "登陆" makes its history.
void MainWindow::chooseTestGame() {
    leaveCurrentGame();
    m_siteGame = nullptr;
    m_engine->setGameId(kTestGameId);
}

void MainWindow::chooseSiteGame(const GameChoice& game) {
    leaveCurrentGame();
    selectGame(*m_engine, game);
    m_siteGame = &game;
    CaptchaPicture* picture = m_loginBar->picture();
    if (game.captcha == CaptchaSource::NoCode)
        m_loginBar->captcha()->setText(QStringLiteral("无码"));
    if (game.resizeCaptcha) picture->setFixedSize(60, 20);
    // Without an address nothing can be asked of the site: say so now and where to set
    // it, rather than let the user type everything and blame the captcha.
    const bool hasAddress = !m_engine->siteHost().empty();
    m_loginBar->loginButton()->setEnabled(hasAddress);
    if (!hasAddress) {
        m_prompter->inform("提示", missingAddressText(game));
        return;
    }
    m_engine->siteSession().fetchCaptcha();
}

std::string MainWindow::missingAddressText(const GameChoice& game) {
    return "“" + game.item + "”的网址还没有设置，无法登陆。\n请在菜单“(C)选择游戏”中点“" +
           kServerFileItem + "”，在打开的 sever.ini 的 [" + game.section +
           "] 中填写 sever=网址，保存后重新选择游戏。";
}

// 蹦蹦网幸运28 has no captcha to refresh: its box gets "无码" and is locked.
void MainWindow::refreshCaptcha() {
    if (m_engine->gameId() == "bbxy28") {
        m_loginBar->captcha()->setText(QStringLiteral("无码"));
        m_loginBar->captcha()->setEnabled(false);
        return;
    }
    m_engine->siteSession().fetchCaptcha();
}

// The login bar stays usable for another try until the site accepts the login; the game
// menu waits while a login or download runs, so every page asks the same game.
void MainWindow::loginToSite() {
    SiteSession& session = m_engine->siteSession();
    if (session.busy()) return;
    if (m_engine->siteHost().empty() && m_siteGame) {
        m_prompter->inform("提示", missingAddressText(*m_siteGame));
        return;
    }
    LoginInput input;
    input.account = m_loginBar->account()->text().toStdString();
    input.password = m_loginBar->password()->text().toStdString();
    input.captcha = m_loginBar->captcha()->text().toStdString();
    m_loginBar->loginButton()->setEnabled(false);
    m_gameMenu->menuAction()->setEnabled(false);
    session.login(input);
    if (!session.busy()) {  // nothing started
        m_loginBar->loginButton()->setEnabled(true);
        m_gameMenu->menuAction()->setEnabled(true);
        return;
    }
    m_loginStarted.start();
    m_loginBar->showWaiting(0);
    m_loginClock->start();
}

// Once a second while the site has not answered the login: the seconds waited so far.
void MainWindow::showLoginWaiting() {
    if (!m_engine->siteSession().busy()) {
        m_loginClock->stop();
        m_loginBar->hideWaiting();
        return;
    }
    m_loginBar->showWaiting(m_loginStarted.elapsed() / 1000);
}

// "放弃登陆": the answer still on its way is dropped, and the session ends the login as the
// site's own refusal would, with a box that says it was given up; the bar is free again.
void MainWindow::giveUpLogin() {
    if (!m_engine->siteSession().busy() || !m_loginBar->giveUpButton()->isVisible()) return;
    m_siteWorkers->dropLoginAnswers();
    m_engine->log().log("已放弃登陆", colour::kGrey);
    m_engine->siteSession().applyLogin(
        {LoginResult::Outcome::Alert, {}, "已放弃登陆，可以重新输入后再点登陆", {}});
}

void MainWindow::connectSite() {
    SiteSession& session = m_engine->siteSession();
    m_loginClock = new QTimer(this);
    m_loginClock->setInterval(1000);
    connect(m_loginClock, &QTimer::timeout, this, &MainWindow::showLoginWaiting);
    connect(m_loginBar->giveUpButton(), &QPushButton::clicked, this, &MainWindow::giveUpLogin);
    // Enter in the captcha box, the last one typed, logs in as the button does.
    connect(m_loginBar->captcha(), &QLineEdit::returnPressed, this, [this] {
        if (m_loginBar->loginButton()->isEnabled()) login();
    });
    m_subscriptions.push_back(session.captchaShown.connect(
        [this](const std::string& bytes) { m_loginBar->picture()->showBytes(bytes); }));
    m_subscriptions.push_back(session.messageBox.connect([this](const std::string& text) {
        QTimer::singleShot(0, this, [this, text] { m_prompter->inform("提示", text); });
    }));
    m_subscriptions.push_back(session.loginFinished.connect([this](bool ok) {
        m_loginClock->stop();
        m_loginBar->hideWaiting();
        if (ok) {
            showSiteState("正常", false);
            return;
        }
        m_loginBar->loginButton()->setEnabled(true);
        m_gameMenu->menuAction()->setEnabled(true);
    }));
    m_subscriptions.push_back(
        session.historyStarted.connect([this](int pages) { onHistoryStarted(pages); }));
    m_subscriptions.push_back(session.historyProgress.connect([this](int page, int pages) {
        if (pages > 0) m_progressBar->setValue(page * 100 / pages);
    }));
    m_subscriptions.push_back(session.historyFinished.connect([this] { onHistoryFinished(); }));
    m_subscriptions.push_back(session.loginEndedSignal.connect([this] { onLoginEnded(); }));
    m_subscriptions.push_back(
        session.siteStoppedAnswering.connect([this] { showSiteState("无响应", true); }));
    m_subscriptions.push_back(
        session.siteAnsweringAgain.connect([this] { showSiteState("正常", false); }));
}

// The site forgot the session: the login bar comes back with a fresh captcha, and logging
// in again resumes the round where it stopped.
void MainWindow::onLoginEnded() {
    showSiteState("需重新登陆", true);
    m_topBars->setCurrentIndex(0);
    m_loginBar->captcha()->clear();
    m_loginBar->loginButton()->setEnabled(true);
    m_gameMenu->menuAction()->setEnabled(true);
    refreshCaptcha();
}

// The countdown bar takes the login bar's place when the download begins.
void MainWindow::onHistoryStarted(int /*pages*/) {
    m_topBars->setCurrentIndex(1);
    m_progressBar->setValue(0);
    m_progressPanel->show();
    m_loadingHistory = true;
}

void MainWindow::onHistoryFinished() {
    m_topBars->setCurrentIndex(1);  // also after a login that resumes an ended one
    m_loadingHistory = false;
    m_historyModel->refresh();
    m_progressPanel->hide();
    m_gameMenu->menuAction()->setEnabled(true);
    startRoundTimers();
}

}  // namespace brennix::gui
