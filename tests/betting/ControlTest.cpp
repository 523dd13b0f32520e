/*
 * Checks the engine's control surface: the aux-settings and bet-method lists with their prompts
 * and ticks, how ticks pass through config.ini, starting and stopping auto betting, and the
 * multiplier menu. It also covers logging into the test game, up to a loop of simulated rounds.
 * Unless a test logs in or loads draws, it starts from the fixture's empty history.
 */
#include "BettingFixture.h"
#include "core/DrawHistory.h"
#include "core/IniFile.h"
#include "modes/ModeTable.h"

#include <gtest/gtest.h>

namespace brennix::test {
namespace {

using ControlTest = BettingFixture;

// The row counts, 10 and 8, match the ten lb5 and eight lb4 flags in the tick test. Cells past the
// name column start out holding their parameter names.
TEST_F(ControlTest, ListsStartWithTheirParameterNames) {
    const AuxSettingsList& auxList = engine->auxSettings();
    EXPECT_EQ(auxList.rowCount(), 10);
    EXPECT_EQ(auxList.cellText(aux::Tasks, 0), "胜负任务");
    EXPECT_EQ(auxList.cellText(aux::Tasks, 1), "任务设置");
    EXPECT_EQ(auxList.cellText(aux::WinPause, 2), "停投几次");
    EXPECT_EQ(auxList.cellText(aux::RandomRemoval, 1), "去号范围");
    EXPECT_EQ(auxList.headerText(3), "说明");
    const BetMethodList& methods = engine->betMethods();
    EXPECT_EQ(methods.rowCount(), 8);
    EXPECT_EQ(methods.cellText(method::ScriptSwitch, 1), "配置");
    EXPECT_EQ(methods.cellText(method::QuantityFile, 2), "需要号码数量文本");
    EXPECT_TRUE(methods.hasTicks());
}

// configPrompts gives one entry per cell to ask for. Each entry carries the cell index, title,
// prompt text, initial answer and whether only digits are taken. The Tasks row asks once with a
// multi-line prompt, and Smart asks nothing.
TEST_F(ControlTest, ConfigurationPromptsPerRow) {
    const auto plain = engine->auxSettings().configPrompts(aux::SystemRemoval);
    ASSERT_EQ(plain.size(), 2u);  // asked although the task uses neither
    EXPECT_EQ(plain[0].prompt, "请输入配置1项");
    EXPECT_EQ(plain[1].cell, 2);
    const auto tasks = engine->auxSettings().configPrompts(aux::Tasks);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].title, "辅助设置配置");
    EXPECT_EQ(tasks[0].initialAnswer, "任务设置");
    EXPECT_NE(tasks[0].prompt.find("\r\n"), std::string::npos);
    const auto random = engine->auxSettings().configPrompts(aux::RandomRemoval);
    ASSERT_EQ(random.size(), 2u);
    EXPECT_FALSE(random[0].numberOnly);
    EXPECT_EQ(random[1].prompt, "设置随机去号数量");
    EXPECT_TRUE(engine->betMethods().configPrompts(method::Smart).empty());
    const auto sw = engine->betMethods().configPrompts(method::ScriptSwitch);
    ASSERT_EQ(sw.size(), 1u);
    EXPECT_EQ(sw[0].initialAnswer, "0");
}

// Answers are applied in prompt order. A cancelled answer (nullopt) leaves the cell at its name.
// An answer beyond the row's prompts is dropped, so the second Tasks cell reads empty. A row
// without prompts keeps its cells.
TEST_F(ControlTest, ConfigurationAnswersFillTheCells) {
    AuxSettingsList& auxList = engine->auxSettings();
    configureAuxRow(auxList, aux::RandomRemoval, {"8-18", std::nullopt});  // second cancelled
    EXPECT_EQ(auxList.config(aux::RandomRemoval, 1), "8-18");
    EXPECT_EQ(auxList.config(aux::RandomRemoval, 2), "去号数量");
    configureAuxRow(auxList, aux::Tasks, {"0", "ignored"});
    EXPECT_EQ(auxList.config(aux::Tasks, 1), "0");
    EXPECT_EQ(auxList.config(aux::Tasks, 2), "");
    configureBetMethodRow(engine->betMethods(), method::Smart, {"1"});
    EXPECT_EQ(engine->betMethods().config(method::Smart, 1), "");
    configureBetMethodRow(engine->betMethods(), method::ScriptSwitch, {"1"});
    EXPECT_EQ(engine->betMethods().config(method::ScriptSwitch, 1), "1");
}

// lb4 holds one comma-ended flag per bet-method row and lb5 one per aux row. A short lb5 such as
// "0,1," leaves the rest unticked, and saving writes all ten. Here BalanceOdds is loaded from slot
// 1 and WinPause is ticked, which saves "0,1,0,0,0,0,0,0,1,0,", so WinPause is slot 8.
TEST_F(ControlTest, TicksLoadFromAndSaveToTheSettings) {
    config({"lb4=1,0,0,0,0,0,0,0,", "lb5=0,1,", "tzsl=5", "tzbl=1-2"});
    EXPECT_TRUE(engine->betMethods().isTicked(method::Smart));
    EXPECT_FALSE(engine->betMethods().isTicked(method::System));
    EXPECT_TRUE(engine->auxSettings().isTicked(aux::BalanceOdds));
    EXPECT_EQ(engine->settings().stakeAmount(), "");  // the ratio came later and won
    engine->auxSettings().setTicked(aux::WinPause, true);
    engine->auxSettings().setConfig(aux::WinPause, 1, "4");
    engine->saveSettings();
    const IniFile ini = IniFile::load(dir() / "config.ini");
    EXPECT_EQ(ini.get("setting", "lb4"), "1,0,0,0,0,0,0,0,");
    EXPECT_EQ(ini.get("setting", "lb5"), "0,1,0,0,0,0,0,0,1,0,");
    // The cells are not saved: a restart shows the names again.
    Engine restarted(dir());
    restarted.loadSettings();
    EXPECT_TRUE(restarted.auxSettings().isTicked(aux::WinPause));
    EXPECT_EQ(restarted.auxSettings().config(aux::WinPause, 1), "连胜几次");
}

// Start picks the moment shown in the caption from the tzsj range, so "30-30" can only give 30.
// The start button stays disabled until stop shows the pause caption again.
TEST_F(ControlTest, StartDrawsTheMomentAndStopPauses) {
    config({"tzsj=30-30"});
    betting().startAutoBetting();
    EXPECT_EQ(engine->roundCycle().autoBetCaption(), "30");
    EXPECT_FALSE(betting().startEnabled());
    EXPECT_TRUE(logged("开始挂机", colour::kBlack));
    betting().stopAutoBetting();
    EXPECT_EQ(engine->roundCycle().autoBetCaption(), "暂停");
    EXPECT_TRUE(betting().startEnabled());
    EXPECT_TRUE(logged("自动投注停止", colour::kBlack));
    config({"tzsj=25"});  // a single number is the moment itself
    betting().startAutoBetting();
    EXPECT_EQ(engine->roundCycle().autoBetCaption(), "25");
    config({"tzsj=40-20"});
    betting().startAutoBetting();
    // Reversed bounds, "40-20", still pick inside 20..40. readWhole turns the caption into a
    // number.
    const long long moment = readWhole(engine->roundCycle().autoBetCaption());
    EXPECT_GE(moment, 20);
    EXPECT_LE(moment, 40);
}

// With the script method ticked, start copies the name of the first ticked script row into
// CurrentScript. Rows count from 0, so ticking rows 1 and 2 gives "S2". When no row is ticked, the
// earlier value stays.
TEST_F(ControlTest, StartWithScriptMethodTakesTheFirstTickedScript) {
    ModeTable scripts(ModeTableKind::Scripts, {"S1", "S2", "S3"});
    AutoBetting::Tables tables;
    tables.scripts = &scripts;
    betting().setTables(tables);
    engine->betMethods().setTicked(method::Scripts, true);
    params().setValue(param::CurrentScript, "keep");
    betting().startAutoBetting();
    EXPECT_EQ(param(param::CurrentScript), "keep");  // none ticked
    scripts.setTicked(1, true);
    scripts.setTicked(2, true);
    betting().startAutoBetting();
    EXPECT_EQ(param(param::CurrentScript), "S2");
}

// Entry 0 prompts starting from "1", entry 1 is titled for the custom multipliers, and entry 2 is
// a check item that follows setUseCustomMultipliers. resetMultiplier sets the multiplier back to 1
// and returns the custom cell to its name.
TEST_F(ControlTest, MultiplierMenu) {
    auto menu = betting().multiplierMenu();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].prompt.initialAnswer, "1");
    EXPECT_EQ(menu[1].prompt.title, "自定义倍数");
    EXPECT_TRUE(menu[2].checkable);
    EXPECT_FALSE(menu[2].checked);
    betting().setUseCustomMultipliers(true);
    EXPECT_TRUE(betting().multiplierMenu()[2].checked);
    betting().setCurrentMultiplier("7");
    betting().setCustomMultipliers("2,4");
    EXPECT_EQ(param(param::Multiplier), "7");
    EXPECT_EQ(param(param::CustomMultipliers), "2,4");
    params().resetMultiplier();
    EXPECT_EQ(param(param::Multiplier), "1");
    EXPECT_EQ(params().cellText(param::CustomMultipliers, 0), "定义倍数");
}

// With download=1 the test game credits 500000000 coins and makes up 20 draws, issues 100000 to
// 100019, with the newest in row 0. It then starts the round cycle.
TEST_F(ControlTest, TestGameLogsInWithCoinsAndMadeUpDraws) {
    config({"download=1"});
    engine->loginTestGame();
    EXPECT_EQ(balance(), "500000000");
    ASSERT_EQ(engine->history().rowCount(), 20);
    EXPECT_EQ(engine->history().issueText(0), "100019");
    EXPECT_EQ(engine->history().issueText(19), "100000");
    EXPECT_TRUE(engine->roundCycle().running());
    EXPECT_TRUE(logged("登陆游戏成功等待下载数据...", colour::kDarkRed));
    EXPECT_TRUE(logged("数据获取完毕，想获取更多数据在设置中设置", colour::kBlack));
}

// Without download no draws are made, and the first tick on the empty table draws issue 1.
TEST_F(ControlTest, TestGameWithoutPagesLoadsNothing) {
    engine->loginTestGame();
    EXPECT_EQ(engine->history().rowCount(), 0);
    engine->roundCycle().countdownTick();  // the first draw of an empty table
    EXPECT_EQ(engine->history().rowCount(), 1);
    EXPECT_EQ(engine->history().issueText(0), "1");
}

// The whole loop on simulated seconds: one bet per round, settled at the next draw.
TEST_F(ControlTest, TestGamePlaysRoundsOnTheCountdown) {
    // A countdown of 5 plus the zero phase gives six ticks per round. Each round should draw once
    // and submit one slip at the moment 2 fixed by tzsj=2-2. The only ticked system row predicts
    // 10 to 17.
    config({"download=1", "qz28=5", "tzsj=2-2", "tzsl=1000", "shfb=2", "gjy=3"});
    engine->loginTestGame();
    ModeTable system(ModeTableKind::System, {"M"});
    system.setPredictionText(0, ",10,11,12,13,14,15,16,17,");
    system.setTicked(0, true);
    AutoBetting::Tables tables;
    tables.system = &system;
    betting().setTables(tables);
    engine->betMethods().setTicked(method::System, true);
    betting().startAutoBetting();
    RoundCycle& cycle = engine->roundCycle();
    cycle.countdownTick();  // zero phase: the first draw and the countdown of 5
    EXPECT_EQ(param(param::Countdown), "5");
    for (int round = 0; round < 6; ++round) {
        const std::size_t before = slips.size();
        for (int second = 0; second < 6; ++second) cycle.countdownTick();
        // The round number is streamed so a failure names its round.
        EXPECT_EQ(slips.size(), before + 1) << round;
    }
    int settled = 0;
    for (int row = 0; row < engine->history().rowCount(); ++row)
        if (!engine->history().cellText(row, col::Won).empty()) ++settled;
    EXPECT_EQ(settled, 6);
    // Login ends at 100019, the zero phase draws 100020, and each of the six rounds draws one
    // more, up to 100026.
    EXPECT_EQ(engine->history().issueText(0), "100026");
}

}  // namespace
}  // namespace brennix::test
