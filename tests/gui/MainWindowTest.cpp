// The main window on the offscreen platform with a simulated clock: the tests call the
// timer slots directly.

#include "../engine/ScriptedSite.h"
#include "../sites/RecordedHttp.h"
#include "AdvancedPage.h"
#include "AutoBetPage.h"
#include "BetBoardPanel.h"
#include "BettingListsPanel.h"
#include "LoginBar.h"
#include "MainWindow.h"
#include "MessageLogView.h"
#include "ModeTablePanel.h"
#include "ScriptPanel.h"
#include "SiteWorkerPool.h"
#include "SumAnnouncer.h"
#include "TextTableModel.h"
#include "core/FileIo.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "core/UpdateNote.h"
#include "modes/SystemModes.h"
#include "sites/GameCatalogue.h"
#include "support/LogSearch.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::test;

namespace {

// Reads a key from section "setting" of config.ini in the given folder, so the tests see what
// reached the disk rather than what the widgets show.
std::string configValue(const std::filesystem::path& dir, const std::string& key) {
    return readIniValue(dir / "config.ini", "setting", key);
}

// Turns one level of a menu into its action texts, with "-" for each separator, so a whole menu is
// checked with one QCOMPARE; a submenu shows up only as its own action's text.
QStringList menuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

}  // namespace

// Every test slot builds its own ProgramFolder first, so config.ini, sever.ini and scripts of one
// test never reach the next one.
class MainWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void gameMenuHasEveryItemInOrder();
    void theUpdatersOutcomeShowsAtStart();
    void choosingASiteGameSetsItsValues();
    void filesWithoutAnEditorAreNamed();
    void testGameLoginLoadsHistoryAndRunsRounds();
    void settingsSurviveARestartOnlyWhenSaved();
    void helpBoxesShowOnceAfterOk();
    void modeTableCommands();
    void boardButtonsAndBoxes();
    void bettingListsAndMultiplierMenu();
    void automaticBettingOnTheTestGame();
    void logPaneResetsAfter500Lines();
    void historyInsertsExactRowsOnTop();
    void pollWorkerRunsOneAtATimeAndHandsBack();
    void siteTextIsShownAsPlainText();
    void scriptGroupAndTemplates();
    void advancedCheckPage();
    void chartMenuAndVoice();
    void boardHidesBoxesOfOtherVariants();
    void startAndStopLeaveNoBoxSelectedAndEnterLogsIn();
    void aScriptSavedOutsideAppearsWithoutARestart();
    void theLogIsWrittenToBrennixLog();
};

void MainWindowTest::gameMenuHasEveryItemInOrder() {
    ProgramFolder folder;
    Window w;
    // The top level is compared entry by entry, separators included, so an item added, dropped or
    // moved fails here.
    const QStringList top = menuTexts(w->gameMenu());
    const QStringList expected = {QStringLiteral("选择游戏之前请先设置游戏网址"),
                                  QStringLiteral("-"),
                                  QStringLiteral("游戏模式测试 - 选择后直接点登陆"),
                                  QStringLiteral("-"),
                                  QStringLiteral("PC蛋蛋"),
                                  QStringLiteral("蹦蹦网"),
                                  QStringLiteral("魔豆皮\\比特"),
                                  QStringLiteral("得胜28"),
                                  QStringLiteral("豆玩28"),
                                  QStringLiteral("聚享游28"),
                                  QStringLiteral("快乐赚"),
                                  QStringLiteral("天天钻"),
                                  QStringLiteral("比特吧97游"),
                                  QStringLiteral("-"),
                                  QStringLiteral("添加\\更改游戏站网址")};
    QCOMPARE(top, expected);
    // Index 8 counts the two separators: 0 is the first item, 1 a separator, 2 the test game, 3 a
    // separator, then 4 to 8 are five site entries, the last being "豆玩28".
    QMenu* douwan = w->gameMenu()->actions().at(8)->menu();
    QVERIFY(douwan);
    QCOMPARE(menuTexts(douwan).size(), 6);
    QCOMPARE(menuTexts(douwan).last(), QStringLiteral("豆玩急速10"));
}

void MainWindowTest::theUpdatersOutcomeShowsAtStart() {
    ProgramFolder folder;
    // The note is left before the window is built; the window is then expected to log its text and
    // to remove the note file, as the last check shows.
    QVERIFY(leaveUpdateNote(folder.path(), {false, "更新未完成: 文件[Brennix.exe]没有签名文件"}));
    Window w;
    QVERIFY(logHas(w->engine().log(), "更新未完成: 文件[Brennix.exe]没有签名文件"));
    QVERIFY(!std::filesystem::exists(folder.path() / kUpdateNoteFile));
}

void MainWindowTest::choosingASiteGameSetsItsValues() {
    ProgramFolder folder;
    // The file is named "sever.ini" as the program spells it; each site gets its host under the
    // key "sever" in a section of its own.
    IniFile servers(folder.path() / "sever.ini");
    servers.set("蹦蹦网", "sever", "bb.example:8080");
    servers.set("魔豆皮", "sever", "mdp.example");
    servers.save();
    Window w;
    QVERIFY(w->chooseGame(QStringLiteral("蹦蹦网幸运28")));
    // Only the second choice decides the values checked below; the first only shows that one game
    // can follow another.
    QVERIFY(w->chooseGame(QStringLiteral("蹦蹦网三方28")));
    QCOMPARE(w->engine().gameId(), std::string("bbxy28"));
    QCOMPARE(w->engine().gameCode(), std::string("sfluck"));
    QCOMPARE(w->engine().siteHost(), std::string("bb.example:8080"));
    // The test game keeps the earlier code and host.
    QVERIFY(w->chooseGame(QString::fromUtf8(kTestGameItem)));
    QCOMPARE(w->engine().gameId(), std::string("qz28"));
    QCOMPARE(w->engine().gameCode(), std::string("sfluck"));
    QCOMPARE(w->engine().siteHost(), std::string("bb.example:8080"));
    // A site login that fails says so and keeps the login bar.
    QVERIFY(w->chooseGame(QStringLiteral("魔豆皮极速28")));
    // For this site the captcha box is expected to hold "无码" as soon as the game is chosen.
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("验证码"))->text(), QStringLiteral("无码"));
    // The site workers take their HTTP clients from this factory, so this login goes through
    // RecordedHttp.
    w->siteWorkers()->setHttpFactory([] { return std::make_unique<brennix::test::RecordedHttp>(); });
    w->login();
    // The login answer comes back from a worker, so QTRY_VERIFY keeps the event loop running until
    // a box has been recorded.
    QTRY_VERIFY(!w.prompter->asked.empty());
    QCOMPARE(w.prompter->asked.back().title, std::string("提示"));
    QCOMPARE(w.prompter->asked.back().text, std::string("登陆失败！刷新验证码后重新输入"));
    QVERIFY(w->loginBarShown());
}

// "例程" and the sever.ini items open their file in an editor; where none can be started,
// a box names the file so that the user can open it by hand.
void MainWindowTest::filesWithoutAnEditorAreNamed() {
    ProgramFolder folder;
    QTemporaryDir emptyBin;
    // The three variables are saved here because the test changes the process environment and must
    // put it back for the tests after it.
    const QByteArray path = qgetenv("PATH"), visual = qgetenv("VISUAL"), editor = qgetenv("EDITOR");
    // With PATH pointing at an empty folder and VISUAL and EDITOR unset, no editor can be found,
    // so both the "例程" button and the sever.ini item must fall back to a box.
    qputenv("PATH", emptyBin.path().toLocal8Bit());
    qunsetenv("VISUAL");
    qunsetenv("EDITOR");
    Window w;
    w->findChild<ScriptPanel*>()->findChild<QPushButton*>(QStringLiteral("例程"))->click();
    QVERIFY(w->chooseGame(QString::fromUtf8(kServerFileItem)));
    // The environment is restored before any check, because a failing QCOMPARE returns from the
    // slot and would leave PATH changed; a variable that was empty or unset stays unset.
    qputenv("PATH", path);
    if (!visual.isEmpty()) qputenv("VISUAL", visual);
    if (!editor.isEmpty()) qputenv("EDITOR", editor);
    const std::string example = (folder.path() / "Script" / "例程.txt").string();
    const std::string server = (folder.path() / "sever.ini").string();
    // Exactly two boxes are expected, in order: the first for the example script, the second for
    // sever.ini.
    QCOMPARE(w.prompter->asked.size(), std::size_t(2));
    for (const auto& [box, file] :
         {std::pair{w.prompter->asked[0], example}, std::pair{w.prompter->asked[1], server}}) {
        QCOMPARE(box.title, std::string("提示"));
        // The length test comes first because text.size() minus file.size() is unsigned and would
        // wrap if the text were shorter; the box must end with the full path of the file.
        QVERIFY2(box.text.size() > file.size() &&
                     box.text.compare(box.text.size() - file.size(), file.size(), file) == 0,
                 box.text.c_str());
    }
}

void MainWindowTest::testGameLoginLoadsHistoryAndRunsRounds() {
    ProgramFolder folder;
    // "download" 2 gives the 40 rows checked below, and "qz28" 3 sets the countdown length: the
    // first tick draws, the second shows 2, and the fifth draws the next issue.
    writeSettings(folder.path(), {{"download", "2"}, {"qz28", "3"}, {"hot", "5"}});
    Window w;
    w.startTestGame();
    Engine& e = w->engine();
    // Both the engine's history and the window's model must hold the 40 loaded rows.
    QCOMPARE(e.history().rowCount(), 40);
    QCOMPARE(w->historyModel()->rowCount(), 40);
    QVERIFY(!w->loginBarShown());
    QVERIFY(w->timersRunning());
    // Field 3 shows the balance, field 5 the newest loaded issue 100039, so the first tick below
    // draws 100040; field 7 must carry an image.
    QCOMPARE(w->statusField(3)->text(), QStringLiteral("500000000"));
    QCOMPARE(w->statusField(5)->text(), QStringLiteral("100039"));
    QVERIFY(!w->statusField(7)->pixmap().isNull());
    QVERIFY(logHas(e.log(), "登陆游戏成功等待下载数据..."));
    // The countdown starts at 0: the first tick draws, the next ones count "qz28" down.
    w->countdownTick();
    QCOMPARE(e.history().rowCount(), 41);
    QCOMPARE(w->historyModel()->rowCount(), 41);
    QVERIFY(logHas(e.log(), "100040已开奖 开奖号码为 "));
    // Trace with "qz28" 3: tick two shows 2, tick three 1, tick four 0, and tick five draws
    // 100041, which the check below finds at row 0.
    w->countdownTick();
    QCOMPARE(w->countdownLabel()->text(), QStringLiteral("2"));
    w->countdownTick();
    w->countdownTick();
    w->countdownTick();
    QCOMPARE(e.history().issueText(0), std::string("100041"));
    // The summary captions count every row.
    const auto captions = e.summaryCaptions();
    // The label "标签61" must show the first summary caption exactly as the engine builds it over
    // all rows.
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("标签61"))->text(),
             QString::fromStdString(captions[0]));
    // The system modes were scored over the whole history.
    QVERIFY(!e.systemModes().row(0).rounds.isEmpty());
}

void MainWindowTest::settingsSurviveARestartOnlyWhenSaved() {
    ProgramFolder folder;
    {
        // The first window lives in its own block so that it is destroyed before config.ini is
        // read back and before the second window starts.
        Window w;
        // A fresh folder starts with the default settings shipped beside the program.
        QCOMPARE(w->autoBetPage()->lossPercent()->currentIndex(), 29);
        QCOMPARE(w->autoBetPage()->box("模式测试开奖")->text(), QStringLiteral("60"));
        QCOMPARE(w->autoBetPage()->lossPercent()->count(), 100);
        w->autoBetPage()->box("热号统计标准")->setText(QStringLiteral("7"));
        w->autoBetPage()->box("投注比列")->setText(QStringLiteral("10-20"));
        w->autoBetPage()->check("打开语音报号功能")->setChecked(true);
        w->autoBetPage()->lossPercent()->setCurrentIndex(49);
        QAbstractItemModel* model = w->systemPanel()->view()->model();
        // Ticking row 1 of the system table is saved in "lb1", which is expected to start with
        // "0,1,0,": row 0 unticked, row 1 ticked, row 2 unticked.
        QVERIFY(model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole));
        // Until saveSettings runs, the edits live only in the widgets and config.ini still holds
        // the default "hot" of 10.
        QCOMPARE(configValue(folder.path(), "hot"), std::string("10"));  // not saved yet
        w->saveSettings();
        QVERIFY(logHas(w->engine().log(), "保存配置"));
    }
    // These reads happen after the first window is gone, so they show only what saveSettings
    // wrote.
    QCOMPARE(configValue(folder.path(), "hot"), std::string("7"));
    QCOMPARE(configValue(folder.path(), "ss"), std::string("50"));
    QCOMPARE(configValue(folder.path(), "yybh"), std::string("1"));
    QVERIFY(configValue(folder.path(), "lb1").rfind("0,1,0,", 0) == 0);
    {
        Window w;
        QCOMPARE(w->autoBetPage()->box("热号统计标准")->text(), QStringLiteral("7"));
        QCOMPARE(w->autoBetPage()->box("投注比列")->text(), QStringLiteral("10-20"));
        QCOMPARE(w->autoBetPage()->lossPercent()->currentText(), QStringLiteral("50%"));
        QVERIFY(w->autoBetPage()->check("打开语音报号功能")->isChecked());
        QVERIFY(w->engine().systemModes().ticked(1));
        QVERIFY(!w->engine().systemModes().ticked(0));
        // The stake boxes exclude each other.
        w->autoBetPage()->box("投注数量")->setText(QStringLiteral("20000"));
        QCOMPARE(w->autoBetPage()->box("投注比列")->text(), QString());
        QCOMPARE(w->engine().settings().stakeAmount(), std::string("20000"));
    }
}

void MainWindowTest::helpBoxesShowOnceAfterOk() {
    ProgramFolder folder;
    // Both help keys start at "0", so the help box is due on the first visit of each tab that has
    // one.
    writeSettings(folder.path(), {{"next1", "0"}, {"next2", "0"}});
    Window w;
    // The first help box is answered with Cancel, the second with OK.
    w.prompter->confirmations = {false, true};
    // Cancel still switches the tab but leaves "next1" at "0", so the box comes again on the next
    // press.
    w->pressTabButton(MainWindow::ChartTab);  // Cancel keeps "0"
    QCOMPARE(w->currentTab(), int(MainWindow::ChartTab));
    QCOMPARE(configValue(folder.path(), "next1"), std::string("0"));
    w->pressTabButton(MainWindow::ChartTab);  // OK writes "1"
    QCOMPARE(configValue(folder.path(), "next1"), std::string("1"));
    // From here on no box may be added: "next1" is "1" now, and the advanced tab has no help key
    // at all.
    const auto asked = w.prompter->asked.size();
    w->pressTabButton(MainWindow::ChartTab);
    w->pressTabButton(MainWindow::AdvancedTab);  // no key: no box
    QCOMPARE(w.prompter->asked.size(), asked);
    // The last recorded box is the one from the second press, a "帮助" box whose text starts with
    // "分析图帮助".
    QCOMPARE(w.prompter->asked.back().title, std::string("帮助"));
    QVERIFY(w.prompter->asked.back().text.rfind("分析图帮助", 0) == 0);
}

void MainWindowTest::modeTableCommands() {
    ProgramFolder folder;
    // "lys3" 2 is what the "冷3余" question must show as its initial value.
    writeSettings(folder.path(), {{"download", "2"}, {"lys3", "2"}});
    Window w;
    w.startTestGame();
    ModeTablePanel* system = w->systemPanel();
    // The menu is built without a parent and held by unique_ptr, so the test owns it and can
    // trigger its actions directly.
    std::unique_ptr<QMenu> menu(system->buildContextMenu(nullptr));
    const QStringList expected = {QStringLiteral("将号码写入投注框"),
                                  QStringLiteral("将号码累加写入投注框"),
                                  QStringLiteral("设置胜负任务"),
                                  QStringLiteral("-"),
                                  QStringLiteral("计算所有选中模式并集"),
                                  QStringLiteral("计算所有选中模式同时出错的期号"),
                                  QStringLiteral("-"),
                                  QStringLiteral("计算选中模式的收益率"),
                                  QStringLiteral("-"),
                                  QStringLiteral("设置冷余数")};
    QCOMPARE(menuTexts(menu.get()), expected);
    QCOMPARE(menuTexts(menu->actions().last()->menu()),
             QStringList({QStringLiteral("冷3余"), QStringLiteral("冷4余"), QStringLiteral("冷5余"),
                          QStringLiteral("冷6余"), QStringLiteral("冷7余")}));

    // "设置冷余数" ▸ "冷3余": prefilled with the key, written at once.
    w.prompter->answers = {std::string("4")};
    // "冷3余" asks with the current "lys3" value and writes the answer "4" to config.ini at once,
    // with no saveSettings.
    menu->actions().last()->menu()->actions().at(0)->trigger();
    QCOMPARE(w.prompter->asked.back().title, std::string("设置"));
    QCOMPARE(w.prompter->asked.back().text, std::string("设置3余冷余数倒数位数"));
    QCOMPARE(w.prompter->asked.back().initial, std::string("2"));
    QCOMPARE(configValue(folder.path(), "lys3"), std::string("4"));

    // "设置胜负任务" asks twice, even after a cancel.
    system->view()->setCurrentIndex(system->view()->model()->index(2, 0));
    // The first answer cancels the win task question and the second sets the loss task to 3; the
    // win task of row 2 stays empty.
    w.prompter->answers = {std::nullopt, std::string("3")};
    menu->actions().at(2)->trigger();
    QCOMPARE(w.prompter->asked.back().text, std::string("请设置连败任务整数"));
    QCOMPARE(w->engine().systemModes().row(2).lossTask, std::optional<long long>(3));
    QVERIFY(!w->engine().systemModes().row(2).winTask);

    // "批量设置任务参数" sets the tasks of every row.
    w.prompter->answers = {std::string("2"), std::string("5")};
    // The two answers go to every row: the win task 2 and the loss task 5, checked on rows 20 and
    // 0 and in the model's column.
    system->setTasksForAll();
    QCOMPARE(w->engine().systemModes().row(20).winTask, std::optional<long long>(2));
    QCOMPARE(w->engine().systemModes().row(0).lossTask, std::optional<long long>(5));
    QCOMPARE(system->view()->model()->index(0, modecol::LossTask).data().toString(),
             QStringLiteral("5"));

    // "全选" ticks every row; the union is logged.
    system->selectAll();
    QVERIFY(w->engine().systemModes().ticked(20));
    menu->actions().at(4)->trigger();
    QVERIFY(logHas(w->engine().log(), "当前列表所选择的模式并集为:"));

    // A double click writes the row's prediction onto the board.
    const std::string prediction = w->engine().systemModes().row(2).prediction.text();
    // A number of row 2's prediction is taken; after the double click the board box with that
    // number must not be empty.
    const int first = membersOf(prediction)._Find_first();
    Q_EMIT system->view()->doubleClicked(system->view()->model()->index(2, 0));
    QVERIFY(!w->engine().board().boxText(first).empty());

    // The removal table's yield only logs that it has none, then shows the log.
    w->removalPanel()->reportYield();
    QVERIFY(logHas(w->engine().log(), "去号模式无法计算其收益率"));
    QCOMPARE(w->currentTab(), int(MainWindow::LogTab));
}

void MainWindowTest::boardButtonsAndBoxes() {
    ProgramFolder folder;
    Window w;
    // The test game is chosen without logging in; the board buttons work without a login.
    QVERIFY(w->chooseGame(QString::fromUtf8(kTestGameItem)));
    BetBoardPanel* board = w->boardPanel();
    // "大" fills boxes 14 to 27 with their standard amounts, 75 in 14 and 1 in 27, and leaves 13
    // empty; "反选" then fills 0 to 13 instead, for a total of 500.
    QVERIFY(board->press(QStringLiteral("大")));
    QCOMPARE(board->box(14)->text(), QStringLiteral("75"));
    QCOMPARE(board->box(27)->text(), QStringLiteral("1"));
    QCOMPARE(board->box(13)->text(), QString());
    QVERIFY(board->press(QStringLiteral("反选")));
    QCOMPARE(board->box(13)->text(), QStringLiteral("75"));
    QCOMPARE(board->box(14)->text(), QString());
    QCOMPARE(board->total()->text(), QStringLiteral("500"));
    QVERIFY(board->press(QStringLiteral("清除")));
    QCOMPARE(board->total()->text(), QStringLiteral("0"));
    // A click into an empty box writes its standard amount, a second click empties it.
    w->show();
    QTest::mouseClick(board->box(13), Qt::LeftButton);
    QCOMPARE(board->box(13)->text(), QStringLiteral("75"));
    QTest::mouseClick(board->box(13), Qt::LeftButton);
    QCOMPARE(board->box(13)->text(), QString());
    // Typing: "0" empties the box; the total follows.
    board->box(5)->setFocus();
    QTest::keyClicks(board->box(5), QStringLiteral("12"));
    QCOMPARE(w->engine().board().boxText(5), std::string("12"));
    QCOMPARE(board->total()->text(), QStringLiteral("12"));
    board->box(6)->clear();
    // Typing "0" into an emptied box leaves it empty rather than holding a zero.
    QTest::keyClicks(board->box(6), QStringLiteral("0"));
    QCOMPARE(board->box(6)->text(), QString());
    // "×自定义倍数" reads the box beside it.
    board->customFactor()->setText(QStringLiteral("3"));
    QVERIFY(board->press(QStringLiteral("×自定义倍数")));
    QCOMPARE(board->box(5)->text(), QStringLiteral("36"));
    // press reports false for a button text that does not exist.
    QVERIFY(!board->press(QStringLiteral("不存在")));
}

void MainWindowTest::bettingListsAndMultiplierMenu() {
    ProgramFolder folder;
    Window w;
    BettingListsPanel* lists = w->listsPanel();
    Engine& e = w->engine();
    // "随机去号" asks two texts into its two cells.
    w.prompter->answers = {std::string("8-18"), std::string("3")};
    lists->configureAuxRow(aux::RandomRemoval);
    QCOMPARE(w.prompter->asked.at(0).title, std::string("辅助设置配置"));
    QCOMPARE(e.auxSettings().config(aux::RandomRemoval, 1), std::string("8-18"));
    QCOMPARE(e.auxSettings().config(aux::RandomRemoval, 2), std::string("3"));
    QCOMPARE(lists->auxView()->model()->index(aux::RandomRemoval, 1).data().toString(),
             QStringLiteral("8-18"));
    // Only "脚本切换" of the bet methods has something to configure.
    w.prompter->asked.clear();
    // The smart method has nothing to configure, so no question is asked.
    lists->configureMethodRow(method::Smart);
    QVERIFY(w.prompter->asked.empty());
    w.prompter->answers = {std::string("1")};
    lists->configureMethodRow(method::ScriptSwitch);
    QCOMPARE(w.prompter->asked.at(0).title, std::string("脚本切换配置"));
    QCOMPARE(e.betMethods().config(method::ScriptSwitch, 1), std::string("1"));

    // The multiplier menu is built fresh each time and has four actions, with no separators.
    std::unique_ptr<QMenu> menu(lists->buildMultiplierMenu(nullptr));
    QCOMPARE(
        menuTexts(menu.get()),
        QStringList({QStringLiteral("修改当前倍数"), QStringLiteral("输入自定义倍数"),
                     QStringLiteral("使用自定义倍数"), QStringLiteral("使用自定义倍数胜后倒序")}));
    w.prompter->answers = {std::string("3")};
    // Action 0 asks for a new current multiplier; the answer 3 reaches the engine and the
    // parameters view.
    menu->actions().at(0)->trigger();
    QCOMPARE(e.roundParameters().value(param::Multiplier), std::string("3"));
    QCOMPARE(lists->parametersView()->model()->index(param::Multiplier, 1).data().toString(),
             QStringLiteral("3"));
    // A checked state is read when the menu is built, so a second menu is built to see that action
    // 2 is now checked and action 3 is not.
    menu->actions().at(2)->trigger();
    QVERIFY(e.autoBetting().useCustomMultipliers());
    std::unique_ptr<QMenu> again(lists->buildMultiplierMenu(nullptr));
    QVERIFY(again->actions().at(2)->isChecked());
    QVERIFY(!again->actions().at(3)->isChecked());
    // A double click on "当前倍数" sets it back to 1.
    Q_EMIT lists->parametersView()->doubleClicked(
        lists->parametersView()->model()->index(param::Multiplier, 0));
    QCOMPARE(e.roundParameters().value(param::Multiplier), std::string("1"));
}

void MainWindowTest::automaticBettingOnTheTestGame() {
    ProgramFolder folder;
    // With "qz28" 10 the forty ticks below cover several draws, so automatic betting has rounds to
    // stake and settle.
    writeSettings(folder.path(), {{"download", "3"}, {"qz28", "10"}});
    Window w;
    w.startTestGame();
    Engine& e = w->engine();
    // Stake 1000 per round, betting time "5-5", and a factor of 2 after a loss.
    w->autoBetPage()->box("投注数量")->setText(QStringLiteral("1000"));
    w->autoBetPage()->box("投注时间")->setText(QStringLiteral("5-5"));
    w->autoBetPage()->box("输后翻倍")->setText(QStringLiteral("2"));
    QAbstractItemModel* methods = w->listsPanel()->methodsView()->model();
    // Automatic betting needs a method and a mode: the system method and the big/small row are
    // ticked here.
    methods->setData(methods->index(method::System, 0), Qt::Checked, Qt::CheckStateRole);
    QAbstractItemModel* system = w->systemPanel()->view()->model();
    system->setData(system->index(sysrow::BigSmall, 0), Qt::Checked, Qt::CheckStateRole);
    w->startAutoBetting();
    // Once started, the caption shows "5" and only the stop button is enabled.
    QCOMPARE(w->autoBetPage()->autoBetCaption()->text(), QStringLiteral("5"));
    QVERIFY(!w->autoBetPage()->startButton()->isEnabled());
    QVERIFY(w->autoBetPage()->stopButton()->isEnabled());
    // The clock is simulated: each call is one timer tick, with no waiting.
    for (int i = 0; i < 40; ++i) w->countdownTick();
    QVERIFY(logHas(e.log(), "正在进行自动投注..."));
    bool settled = false;
    // Any row with a staked cell shows that at least one bet was placed and recorded in the
    // history.
    for (int row = 0; row < e.history().rowCount() && !settled; ++row)
        settled = !e.history().cellText(row, col::Staked).empty();
    QVERIFY(settled);
    // The window's model must show the stake too, on row 1 or 2 below the newest draw.
    QVERIFY(!w->historyModel()->index(1, col::Staked).data().toString().isEmpty() ||
            !w->historyModel()->index(2, col::Staked).data().toString().isEmpty());
    w->stopAutoBetting();
    QCOMPARE(w->autoBetPage()->autoBetCaption()->text(), QStringLiteral("暂停"));
    QVERIFY(logHas(e.log(), "自动投注停止"));
}

void MainWindowTest::logPaneResetsAfter500Lines() {
    ProgramFolder folder;
    Window w;
    // 600 lines pass the 500-line limit: the pane is cleared once with a notice, and the newest
    // line is still the last one shown.
    for (int i = 0; i < 600; ++i) w->engine().log().log("line " + std::to_string(i), colour::kBlue);
    const QString text = w->logView()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("消息日志超过500行自动清空")));
    QVERIFY(w->logView()->document()->blockCount() <= 500);
    QVERIFY(text.endsWith(QStringLiteral("line 599")));
}

void MainWindowTest::historyInsertsExactRowsOnTop() {
    ProgramFolder folder;
    // "download" 1 loads 20 draws, so issue 100020 is new.
    writeSettings(folder.path(), {{"download", "1"}});
    Window w;
    w.startTestGame();
    // Both spies are attached before the append, to tell one row insertion from a model reset.
    QSignalSpy inserted(w->historyModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(w->historyModel(), &QAbstractItemModel::modelReset);
    w->engine().history().appendDraw("100020", "1", "2", "3", "6");
    QCOMPARE(inserted.count(), 1);
    // The arguments of rowsInserted are parent, first and last; first and last both 0 means
    // exactly one row inserted at the top.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 0);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(w->historyModel()->index(0, 0).data().toString(), QStringLiteral("100020"));
    // NumberRole gives the sum as a number, 6.0 for the draw 1, 2, 3.
    QCOMPARE(w->historyModel()->index(0, col::Sum).data(TextTableModel::NumberRole).toDouble(),
             6.0);
    // A mark cell shows an icon and no text.
    QVERIFY(w->historyModel()->index(0, col::Small).data(Qt::DecorationRole).isValid());
    QVERIFY(!w->historyModel()->index(0, col::Big).data(Qt::DecorationRole).isValid());
    QCOMPARE(w->historyModel()->index(0, col::Small).data().toString(), QString());
    // A known issue changes nothing.
    w->engine().history().appendDraw("100020", "1", "2", "3", "6");
    QCOMPARE(inserted.count(), 1);
}

void MainWindowTest::pollWorkerRunsOneAtATimeAndHandsBack() {
    ProgramFolder folder;
    // An empty sever.ini is saved before the window starts.
    IniFile servers(folder.path() / "sever.ini");
    servers.save();
    Window w;
    // The scripted site answers one poll with balance 100 and a newest draw of issue "2".
    brennix::test::ScriptedSite site;
    PollResult answer;
    answer.balance = "100";
    answer.newest = SiteDraw{"2", "1", "1", "1", "3"};
    site.polls.push_back(answer);
    QSemaphore gate;
    // The first poll blocks in the worker on the semaphore until the test releases it, so the
    // second pollTick happens while it still runs.
    site.holdPolls([&gate] { gate.acquire(); });  // held until the test has tried a second poll
    w->engine().siteSession().setAdapter(&site);
    w->siteWorkers()->setHttpFactory([] { return std::make_unique<brennix::test::RecordedHttp>(); });
    QVERIFY(w->chooseGame(QStringLiteral("得胜北京28")));
    Engine& e = w->engine();
    // A one-row history with issue "1" is loaded; the round cycle must then be running.
    e.history().loadHistory("1|123|6/");
    QVERIFY(e.roundCycle().running());
    QThread* uiThread = QThread::currentThread();
    QThread* appliedOn = nullptr;
    // keep holds the connection for the whole test; the slot records which thread appended the
    // draw.
    auto keep = e.history().drawAppended.connect([&] { appliedOn = QThread::currentThread(); });
    w->pollTick();
    // The second tick must not start a worker; after the release pollsSoFar stays 1.
    w->pollTick();  // the first still runs: no second worker
    QVERIFY(e.roundCycle().pollRunning());
    // The gate opens only once the worker has reached the site's poll.
    QTRY_COMPARE(site.pollsSoFar(), 1);
    gate.release();
    // The result is handed back through the event loop, so QTRY_VERIFY runs it until the poll has
    // finished.
    QTRY_VERIFY(!e.roundCycle().pollRunning());
    QCOMPARE(site.pollsSoFar(), 1);
    QCOMPARE(e.history().issueText(0), std::string("2"));
    // The draw was fetched in a worker, yet it must be appended on the UI thread.
    QCOMPARE(appliedOn, uiThread);
    QCOMPARE(w->statusField(3)->text(), QStringLiteral("100"));
}

// An alert of a site or the partner site may carry markup: the box shows it as it is,
// never as a live link.
void MainWindowTest::siteTextIsShownAsPlainText() {
    const std::string alert = "<a href=\"http://evil.example/\">点此领取</a><img src=x>";
    // The real DialogPrompter shows a modal box; the zero-delay timer fires inside that box's
    // event loop, reads its format and text, and accepts it so inform returns.
    DialogPrompter prompter(nullptr);
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        format = box->textFormat();
        shown = box->text();
        box->accept();
    });
    prompter.inform("提示", alert);
    // The box must use plain text and show the markup verbatim, not as a link or an image.
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, QString::fromStdString(alert));

    ProgramFolder folder;
    Window w;
    // Status fields 1 and 3 show text coming from a site, so they must be plain text too.
    QCOMPARE(w->statusField(1)->textFormat(), Qt::PlainText);
    QCOMPARE(w->statusField(3)->textFormat(), Qt::PlainText);
}

void MainWindowTest::scriptGroupAndTemplates() {
    ProgramFolder folder;
    writeSettings(folder.path(), {{"download", "1"}});
    Window w;
    w.startTestGame();
    ScriptPanel* scripts = w->scriptPanel();
    // No name: refused.
    scripts->names()->setEditText(QString());
    scripts->saveScript();
    QCOMPARE(w.prompter->asked.back().text, std::string("请先设定脚本名"));
    // A system mode's name: refused.
    scripts->names()->setEditText(QStringLiteral("标准算法"));
    scripts->saveScript();
    QCOMPARE(w.prompter->asked.back().text, std::string("脚本名与系统模式重复"));
    // A template from the board: boxes 3 and 14.
    w->boardPanel()->box(3)->setText(QStringLiteral("x"));
    w->engine().board().setBoxText(3, "x");
    w->engine().board().setBoxText(14, "75");
    w->templatePanel()->nameBox()->setText(QStringLiteral("模板一"));
    w->templatePanel()->saveTemplate();
    // One template save adds one entry to each of four places: the list, the name combo, the
    // script table and its view.
    QCOMPARE(w->templatePanel()->list()->count(), 1);
    QCOMPARE(scripts->names()->count(), 1);
    QCOMPARE(w->engine().scriptTable().rowCount(), 1);
    QCOMPARE(w->scriptsPanel()->view()->model()->rowCount(), 1);
    // Saving it again under the same name is refused.
    w->templatePanel()->saveTemplate();
    QCOMPARE(w.prompter->asked.back().text, std::string("脚本名以存在,请换名试试."));
    // Applying it fills 3 and 14 with their standard amounts, other boxes keep theirs.
    w->engine().board().clearBoard();
    w->engine().board().setBoxText(20, "9");
    w->templatePanel()->applyTemplate(QStringLiteral("模板一"));
    QCOMPARE(w->boardPanel()->box(3)->text(), QStringLiteral("10"));
    QCOMPARE(w->boardPanel()->box(14)->text(), QStringLiteral("75"));
    QCOMPARE(w->boardPanel()->box(20)->text(), QStringLiteral("9"));
    // "读入" shows the file; "测试" logs the selection and shows the log page.
    scripts->names()->setCurrentIndex(0);
    // Reading shows the script file's text, which starts with "[]".
    scripts->readScript();
    QVERIFY(scripts->text()->toPlainText().startsWith(QStringLiteral("[]")));
    w.prompter->asked.clear();
    // Testing shows exactly one box and logs the result "3,14,", the two boxes of the template,
    // then switches to the log tab.
    scripts->testScript();
    QCOMPARE(w.prompter->asked.size(), std::size_t(1));
    QVERIFY(logHas(w->engine().log(), "脚本运行完成,运行结果3,14,"));
    QCOMPARE(w->currentTab(), int(MainWindow::LogTab));
    // A name that no script has is no selection: the hint, then "请选择脚本进行测试".
    w.prompter->asked.clear();
    // The edit text matches no script, so the hint comes first and then "请选择脚本进行测试": two boxes.
    scripts->names()->setEditText(QStringLiteral("没有的脚本"));
    scripts->testScript();
    QCOMPARE(w.prompter->asked.size(), std::size_t(2));
    QCOMPARE(w.prompter->asked.back().text, std::string("请选择脚本进行测试"));
    // Deleting removes its row and its list entries.
    w->templatePanel()->list()->setCurrentRow(0);
    // Deleting the template also removes its row from the script table.
    w->templatePanel()->deleteTemplate();
    QCOMPARE(w->templatePanel()->list()->count(), 0);
    QCOMPARE(w->engine().scriptTable().rowCount(), 0);
}

void MainWindowTest::advancedCheckPage() {
    ProgramFolder folder;
    Window w;
    AdvancedPage* page = w->advancedPage();
    // The check page has 28 rows, and column 0 is headed "号码".
    QCOMPARE(page->view()->model()->rowCount(), 28);
    QCOMPARE(page->view()->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("号码"));
    // Only the header "号码" ticks every row.
    Q_EMIT page->view()->horizontalHeader()->sectionClicked(1);
    QVERIFY(!w->engine().advancedCheck().ticked(5));
    Q_EMIT page->view()->horizontalHeader()->sectionClicked(0);
    QVERIFY(w->engine().advancedCheck().ticked(5));
    QCOMPARE(page->view()->model()->index(5, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Picking a script file names the row's script and writes "h" + row.
    const auto picked = w->engine().scriptStore().folder() / "对号甲.ini";
    std::filesystem::create_directories(picked.parent_path());
    w.prompter->pickedFile = picked.string();
    // The row's script is named by the file's stem, "对号甲", written as "h7" in section "对号配置" and
    // shown in column 1.
    page->pickScript(7);
    QCOMPARE(w->engine().advancedCheck().scriptName(7), std::string("对号甲"));
    QCOMPARE(readIniValue(folder.path() / "config.ini", "对号配置", "h7"), std::string("对号甲"));
    QCOMPARE(page->view()->model()->index(7, 1).data().toString(), QStringLiteral("对号甲"));
    // A closed dialog changes nothing.
    w.prompter->pickedFile.clear();
    page->pickScript(7);
    QCOMPARE(w->engine().advancedCheck().scriptName(7), std::string("对号甲"));
}

void MainWindowTest::chartMenuAndVoice() {
    ProgramFolder folder;
    writeSettings(folder.path(), {{"download", "1"}, {"yybh", "1"}});
    Window w;
    w.startTestGame();
    // A game name with no menu item returns false.
    QVERIFY(!w->chooseGame(QStringLiteral("没有这个游戏")));
    // "百期热尾分析" on 20 draws says there are too few.
    w->openHotTailChart();
    QCOMPARE(w.prompter->asked.back().text, std::string("数据量不足100期"));
    // With the voice switch on, a new draw is spoken.
    w->engine().history().appendDraw("100020", "9", "9", "7", "25");
    QCOMPARE(w->announcer()->playedNumerals(), std::vector<int>{20});
    w->autoBetPage()->check("打开语音报号功能")->setChecked(false);
    w->engine().history().appendDraw("100021", "1", "1", "1", "3");
    QCOMPARE(w->announcer()->playedNumerals().size(), std::size_t(1));
}

void MainWindowTest::boardHidesBoxesOfOtherVariants() {
    ProgramFolder folder;
    Window w;
    // The "开心16" board hides 0, 1, 2, 19 and 27 and keeps 3 to 18; "全选" fills only the shown
    // boxes, for a total of 216.
    QVERIFY(w->chooseGame(QStringLiteral("蹦蹦网开心16")));
    w->engine().history().loadHistory("1|123|6/");
    BetBoardPanel* board = w->boardPanel();
    for (int n : {0, 1, 2, 19, 27})
        QVERIFY2(board->box(n)->isHidden(), qPrintable(QString::number(n)));
    for (int n : {3, 10, 18}) QVERIFY(!board->box(n)->isHidden());
    QVERIFY(board->press(QStringLiteral("全选")));
    QCOMPARE(board->total()->text(), QStringLiteral("216"));
    // Choosing "豆玩急速10" hides 0 and 11 and shows 1 to 10.
    QVERIFY(w->chooseGame(QStringLiteral("豆玩急速10")));
    w->engine().history().loadHistory("2||7/");
    QVERIFY(board->box(0)->isHidden());
    QVERIFY(board->box(11)->isHidden());
    QVERIFY(!board->box(1)->isHidden());
    QVERIFY(!board->box(10)->isHidden());
}

// 开始 and 停止 by keyboard: the focus goes to the other button, never into an edit box with
// its text selected, so a second Space stops again instead of replacing "下载历史数据".
// Enter in the captcha box logs in.
void MainWindowTest::startAndStopLeaveNoBoxSelectedAndEnterLogsIn() {
    ProgramFolder folder;
    writeSettings(folder.path(), {{"download", "1"}, {"qz28", "30"}});
    Window w;
    w->show();
    // Key events reach a widget only in the active window, so the test waits until the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    QVERIFY(w->chooseGame(QString::fromUtf8(kTestGameItem)));
    QLineEdit* captcha = w->loginBar()->captcha();
    captcha->setFocus();
    // Return in the captcha box logs in: the login bar goes and the timers start.
    QTest::keyClick(captcha, Qt::Key_Return);
    QVERIFY(!w->loginBarShown());
    QVERIFY(w->timersRunning());

    // The auto bet tab is shown so that its buttons can take the focus.
    w->pressTabButton(MainWindow::AutoBetTab);
    QLineEdit* pages = w->autoBetPage()->box("下载历史数据");
    QPushButton* start = w->autoBetPage()->startButton();
    QPushButton* stop = w->autoBetPage()->stopButton();
    start->setFocus();
    // Space on 开始 starts betting and moves the focus to 停止, so the next Space stops.
    QTest::keyClick(start, Qt::Key_Space);
    QVERIFY(w->engine().roundCycle().isAutoBetting());
    QCOMPARE(QApplication::focusWidget(), stop);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!w->engine().roundCycle().isAutoBetting());
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(w->engine().roundCycle().isAutoBetting());
    // The pages box keeps "1": no Space went into it.
    QCOMPARE(pages->text(), QStringLiteral("1"));
    // No line edit may be left with its text selected after these presses.
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) QVERIFY(!box->hasSelectedText());
    // A mouse click on 停止 gives the focus back to 开始 as well.
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(!w->engine().roundCycle().isAutoBetting());
    QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
}

// Lintaro saves a new script and changes another while the window runs: the combo box, the
// template list and the script table show the new one, and the changed one predicts anew.
void MainWindowTest::aScriptSavedOutsideAppearsWithoutARestart() {
    ProgramFolder folder;
    writeSettings(folder.path(), {{"download", "1"}});
    // The Script folder exists before the window starts.
    std::filesystem::create_directories(folder.path() / "Script");
    Window w;
    w.startTestGame();
    Engine& e = w->engine();
    // The script is written outside the window; its name appears in the combo box only after the
    // window notices, so QTRY_COMPARE waits.
    QVERIFY(e.scriptStore().writeText("追大", "[]\r\n压大()"));
    QTRY_COMPARE(w->scriptPanel()->names()->findText(QStringLiteral("追大")), 0);
    QCOMPARE(w->templatePanel()->list()->count(), 1);
    QCOMPARE(e.scriptTable().findRow("追大"), 0);
    QCOMPARE(w->scriptsPanel()->view()->model()->rowCount(), 1);
    // The prediction lists 14 to 27, each between commas.
    QCOMPARE(e.scriptTable().cellText(0, modecol::Prediction),
             std::string(",14,15,16,17,18,19,20,21,22,23,24,25,26,27,"));
    // The same name is written again, so the table keeps one row and only its prediction changes,
    // to ",9,".
    QVERIFY(e.scriptStore().writeText("追大", "[]\r\n压号(9)"));  // rewritten in place
    QTRY_COMPARE(e.scriptTable().cellText(0, modecol::Prediction), std::string(",9,"));
    QCOMPARE(e.scriptTable().rowCount(), 1);
    // No box may come up during any of this.
    QVERIFY(w.prompter->asked.empty());
}

// Every line of the message log also goes to brennix.log in the program folder, in UTF-8,
// from the first line of the start on.
void MainWindowTest::theLogIsWrittenToBrennixLog() {
    ProgramFolder folder;
    writeSettings(folder.path(), {{"download", "1"}});
    Window w;
    w.startTestGame();
    w->engine().log().log("日志文件里也有这一行", 255);
    // The log file is read back from the program folder while the window is still open.
    const auto bytes = readFileBytes(folder.path() / "brennix.log");
    QVERIFY(bytes.has_value());
    // The file must start with the UTF-8 byte order mark.
    QVERIFY(bytes->rfind("\xEF\xBB\xBF", 0) == 0);  // marked as UTF-8
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder keeps its error state, so hasError reports whether any part of the file was not
    // valid UTF-8.
    const QString text = utf8(QByteArray::fromStdString(*bytes));
    QVERIFY(!utf8.hasError());
    QVERIFY(text.contains(QStringLiteral("登陆游戏成功等待下载数据...")));
    // Each line is written as its time, a space, the text and a newline, so the newest line ends
    // the file.
    QVERIFY(text.endsWith(QStringLiteral(" 日志文件里也有这一行\n")));
    // Every line of the message log, the login line included, must be found in the file as its
    // time, a space and its text.
    for (const LogLine& line : w->engine().log().lines())
        QVERIFY2(text.contains(QString::fromStdString(line.time + " " + line.text)),
                 line.text.c_str());
}

BRENNIX_QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
