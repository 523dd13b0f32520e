// The window starts with no game chosen; `--game ID` on the command line chooses one.

#include "MainWindow.h"
#include "StartOptions.h"
#include "core/IniFile.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QTest>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::test;

class StartOptionsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void readsTheGameOption();
    void startsWithoutAGame();
    void theGameOptionChoosesLikeTheMenu();
};

// Each case gives the arguments and the expected game and help flag; error cases check only that
// an error text appears. For example, "--game" with no value, an empty value, a misspelled
// "--gmae" and a bare "qz28" all count as errors.
void StartOptionsTest::readsTheGameOption() {
    struct Case {
        QStringList arguments;
        QString game;
        bool help;
        bool error;
    };
    const QString program = QStringLiteral("Brennix");
    const Case cases[] = {
        {{program}, {}, false, false},
        {{program, "--game", "qz28"}, "qz28", false, false},
        {{program, "--game=pc28"}, "pc28", false, false},
        {{program, "--help"}, {}, true, false},
        {{program, "--game"}, {}, false, true},
        {{program, "--game", ""}, {}, false, true},
        {{program, "--gmae", "qz28"}, {}, false, true},
        {{program, "qz28"}, {}, false, true},
    };
    for (const Case& c : cases) {
        const StartOptions options = readStartOptions(c.arguments);
        const QString args = c.arguments.join(' ');
        // The error flag must match whether the error text is empty: "--game" alone must give a
        // non-empty error and "--game=pc28" an empty one. The joined arguments name the failing
        // case.
        QVERIFY2(options.error.isEmpty() != c.error, qPrintable(args));
        if (c.error) continue;
        QVERIFY2(options.game == c.game, qPrintable(args));
        QVERIFY2(options.help == c.help, qPrintable(args));
    }
}

// With no game chosen, a login keeps the login bar up, loads no history and asks exactly one
// prompt, which points to the game menu.
void StartOptionsTest::startsWithoutAGame() {
    ProgramFolder folder;
    writeIniValue(folder.path() / "config.ini", "setting", "download", "1");
    MainWindow window;
    auto owned = std::make_unique<ScriptedPrompter>();
    ScriptedPrompter* prompter = owned.get();
    window.setPrompter(std::move(owned));
    QCOMPARE(window.engine().gameId(), std::string());
    window.login();
    QVERIFY(window.loginBarShown());
    QCOMPARE(window.engine().history().rowCount(), 0);
    QCOMPARE(prompter->asked.size(), std::size_t(1));
    QCOMPARE(prompter->asked[0].title, std::string("提示"));
    QCOMPARE(prompter->asked[0].text, std::string("请先在(C)选择游戏菜单中选择游戏"));
}

// Each block builds its own window, so every case starts with no game chosen.
void StartOptionsTest::theGameOptionChoosesLikeTheMenu() {
    ProgramFolder folder;
    writeIniValue(folder.path() / "config.ini", "setting", "download", "1");
    writeIniValue(folder.path() / "sever.ini", "蹦蹦网", "sever", "bb.example");
    {
        MainWindow window;
        QString error;
        QVERIFY(applyStartOptions(window, readStartOptions({"Brennix", "--game", "qz28"}), error));
        QCOMPARE(window.engine().gameId(), std::string("qz28"));
        // Choosing qz28 by the option lets the login go through at once: the bar hides and the
        // history holds 20 rows.
        window.login();
        QVERIFY(!window.loginBarShown());
        QCOMPARE(window.engine().history().rowCount(), 20);
    }
    {
        MainWindow window;
        QString error;
        QVERIFY(
            applyStartOptions(window, readStartOptions({"Brennix", "--game", "bbxy28"}), error));
        QCOMPARE(window.engine().gameId(), std::string("bbxy28"));
        QCOMPARE(window.engine().gameCode(), std::string("luck"));  // the first of its items
        // The host comes from the sever= value written under [蹦蹦网] in sever.ini above.
        QCOMPARE(window.engine().siteHost(), std::string("bb.example"));
    }
    {
        MainWindow window;
        QString error;
        // An unknown id makes applyStartOptions return false, fills the error text with the id and
        // leaves the window with no game.
        QVERIFY(!applyStartOptions(window, readStartOptions({"Brennix", "--game", "xx28"}), error));
        QCOMPARE(error, QStringLiteral("unknown game: xx28"));
        QCOMPARE(window.engine().gameId(), std::string());
    }
}

BRENNIX_QTEST_MAIN(StartOptionsTest)
#include "StartOptionsTest.moc"
