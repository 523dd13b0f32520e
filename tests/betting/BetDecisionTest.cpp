/*
 * Drives AutoBetting::decideBet through each bet method on a fixture with ten draws, a balance and
 * three mode tables wired in through setTables. A test ticks a method and sets prediction rows,
 * tick marks or tasks on a table. It then calls decideBet and reads either the board boxes,
 * through staked, or the slips the fixture records. Script runs are logged in scriptRuns. The
 * remainder tests swap in prediction sources that answer at once, later or not at all, to check
 * when a round is submitted.
 */
#include "BettingFixture.h"
#include "core/DrawHistory.h"
#include "modes/ModeTable.h"

#include <gtest/gtest.h>

namespace brennix::test {
namespace {

// The decision's own board shows when "数量投注" is ticked without a file: the stakes are
// then neither scaled nor multiplied.
class DecisionTest : public BettingFixture {
  protected:
    ModeTable system{ModeTableKind::System, {"A", "B", "C"}};
    ModeTable removal{ModeTableKind::Removal, {"R"}};
    ModeTable scripts{ModeTableKind::Scripts, {"S1", "S2", "S3"}};
    std::vector<std::string> scriptRuns;

    void SetUp() override {
        BettingFixture::SetUp();
        loadDraws(10);
        setBalance("100000");
        AutoBetting::Tables tables;
        tables.system = &system;
        tables.removal = &removal;
        tables.scripts = &scripts;
        tables.runScript = [this](const std::string& name) { scriptRuns.push_back(name); };
        // Maps a sum n to the single number n + 1, so the Advanced test, with a last sum of 12,
        // expects 13 staked.
        tables.advancedNumbers = [](int n) { return "," + std::to_string(n + 1) + ","; };
        betting().setTables(tables);
    }
    void unscaled() { tickMethod(method::QuantityFile); }
    void tickMethod(int row) { engine->betMethods().setTicked(row, true); }
    std::string staked() {
        std::string out;
        // Walks all 28 boxes, 0 to 27, and lists each non-empty one as n=text with a trailing
        // space, the form every expected string uses.
        for (int n = 0; n < 28; ++n)
            if (!board().isEmpty(n)) out += std::to_string(n) + "=" + board().boxText(n) + " ";
        return out;
    }
    // Scores a one-row table over draws with these sums (a prediction of 10).
    void scoreSums(ModeTable& table, const std::vector<int>& sums) {
        // Each sum is appended as a new draw and scored at once, so the row's streaks follow the
        // draws one by one; against the prediction 10, a sum of 10 is a hit and any other a miss.
        for (int sum : sums) {
            appendDraw(sum);
            table.scoreDraw(engine->history());
        }
    }
};

TEST_F(DecisionTest, SystemMethodFillsOnceAccumulateAddsUp) {
    unscaled();
    system.setPredictionText(0, ",1,2,");
    system.setPredictionText(1, ",2,3,");
    system.setPredictionText(2, ",20,");
    system.setTicked(0, true);
    system.setTicked(1, true);
    tickMethod(method::System);
    betting().decideBet();
    // System stakes each chosen number once: 2 is in both ticked rows yet keeps the single amount
    // 6, and row 2's 20 is unticked, so it is absent.
    EXPECT_EQ(staked(), "1=3 2=6 3=10 ");
    board().clearBoard();
    // System is unticked first so only Accumulate fills; it adds row by row, so 2 becomes 6 + 6 =
    // 12 while 1 and 3, each in one row, stay 3 and 10.
    engine->betMethods().setTicked(method::System, false);
    tickMethod(method::Accumulate);
    betting().decideBet();
    EXPECT_EQ(staked(), "1=3 2=12 3=10 ");
}

TEST_F(DecisionTest, TaskGateChoosesTheRows) {
    unscaled();
    system.setPredictionText(0, ",5,");
    system.setPredictionText(1, ",6,");
    system.setTicked(0, true);
    system.setTicked(1, true);
    system.setTask(0, 0, 0);  // streaks 0: reached, exactly too
    system.setTask(1, 2, 2);  // not reached
    tickMethod(method::System);
    engine->auxSettings().setTicked(aux::Tasks, true);
    betting().decideBet();
    // Only row 0's task of 0 and 0 is met by its zero streaks, so only its 5 is staked.
    EXPECT_EQ(staked(), "5=21 ");
    engine->auxSettings().setConfig(aux::Tasks, 1, "0");
    board().clearBoard();
    betting().decideBet();
    EXPECT_EQ(staked(), "5=21 ");
}

TEST_F(DecisionTest, ScriptMethodRunsTickedScriptsThenFillsWhatIsTickedNow) {
    unscaled();
    scripts.setPredictionText(0, ",7,");
    scripts.setPredictionText(1, ",8,");
    scripts.setPredictionText(2, ",9,");
    scripts.setTicked(0, true);
    scripts.setTicked(1, true);
    AutoBetting::Tables tables;
    tables.scripts = &scripts;
    // S1 unticks S2 and ticks S3 while it runs.
    tables.runScript = [this](const std::string& name) {
        scriptRuns.push_back(name);
        if (name == "S1") scripts.setTicked(1, false), scripts.setTicked(2, true);
    };
    betting().setTables(tables);
    tickMethod(method::Scripts);
    // Ticks are read as the scripts run: S1 unticks S2 before S2's turn and ticks S3, so S1 and S3
    // run. The board is then filled from rows 0 and 2, the rows ticked afterwards.
    betting().decideBet();
    EXPECT_EQ(scriptRuns, (std::vector<std::string>{"S1", "S3"}));
    EXPECT_EQ(staked(), "7=36 9=55 ");
}

TEST_F(DecisionTest, SmartSelectionNeedsMoreThanNinetyPercent) {
    unscaled();
    ModeTable one(ModeTableKind::System, {"M"});
    one.setPredictionText(0, ",10,");
    std::vector<int> sums(10, 5);   // ten misses: the worst losing streak is 10
    sums.push_back(10);             // a hit
    sums.insert(sums.end(), 9, 5);  // nine misses: 9 of 10
    scoreSums(one, sums);
    // Confirms the current losing streak of 9 before deciding; 9 against a worst of 10 is exactly
    // 90 percent, which is not enough.
    ASSERT_EQ(one.row(0).lossStreak.value(), 9);
    AutoBetting::Tables tables;
    tables.system = &one;
    betting().setTables(tables);
    tickMethod(method::Smart);
    board().setBoxText(10, "99");
    board().setBoxText(2, "7");  // outside 4 .. 23: untouched
    // The decision clears box 10's 99 yet stakes nothing, so only box 2 remains.
    betting().decideBet();
    EXPECT_EQ(staked(), "2=7 ");
    scoreSums(one, {5});  // 10 of 10; the new draw emptied the board
    board().setBoxText(2, "7");
    betting().decideBet();
    // The tenth miss makes 10 of 10, above 90 percent, so 10 is staked at its amount 63 beside the
    // untouched box 2.
    EXPECT_EQ(staked(), "2=7 10=63 ");
}

TEST_F(DecisionTest, SmartSelectionCountsVotes) {
    unscaled();
    ModeTable pair(ModeTableKind::System, {"M", "N"});
    pair.setPredictionText(0, ",10,");
    pair.setPredictionText(1, ",10,");
    scoreSums(pair, {10, 10});  // both at their best winning streak: vote for the complement
    AutoBetting::Tables tables;
    tables.system = &pair;
    betting().setTables(tables);
    tickMethod(method::Smart);
    // Each row votes for every number from 4 to 23 except its prediction, so 10 stays empty, 4 and
    // 23 get both votes, and 24 lies outside the range.
    betting().decideBet();
    EXPECT_EQ(board().boxText(10), "");
    EXPECT_EQ(board().boxText(4), "30");  // two votes x 15
    EXPECT_EQ(board().boxText(23), "30");
    EXPECT_EQ(board().boxText(24), "");
}

TEST_F(DecisionTest, AdvancedCheckUsesTheRowOfTheLastSum) {
    unscaled();
    appendDraw(12);
    tickMethod(method::Advanced);
    betting().decideBet();
    EXPECT_EQ(staked(), "13=75 ");
}

TEST_F(DecisionTest, ScriptSwitchWalksToTheNextTickedScriptAfterALoss) {
    unscaled();
    for (int i = 0; i < 3; ++i) {
        scripts.setTicked(i, true);
        scripts.setPredictionText(i, "," + std::to_string(i + 5) + ",");
    }
    tickMethod(method::ScriptSwitch);
    engine->betMethods().setConfig(method::ScriptSwitch, 1, "1");
    params().setValue(param::CurrentScript, "S2");
    // Row 0 of the bet cells shows a lost round, which under rule "1" moves the current script
    // from S2 to the next ticked one, whose prediction is 7.
    engine->history().setBetCells(0, {"1000", "0", "-1000", "-100%"});
    betting().decideBet();
    EXPECT_EQ(param(param::CurrentScript), "S3");
    EXPECT_EQ(staked(), "7=36 ");
    board().clearBoard();
    betting().decideBet();  // past the last one the walk ends empty: the first is taken
    EXPECT_EQ(param(param::CurrentScript), "S1");
    EXPECT_EQ(staked(), "5=21 ");
    // A won round keeps the script under rule "1".
    engine->history().setBetCells(0, {"1000", "2000", "1000", "100%"});
    betting().decideBet();
    EXPECT_EQ(param(param::CurrentScript), "S1");
}

TEST_F(DecisionTest, ScriptSwitchWithoutTickedScriptsSaysSo) {
    unscaled();
    tickMethod(method::ScriptSwitch);
    betting().decideBet();
    EXPECT_TRUE(logged("您选择了脚本切换，却没有选中任何脚本", colour::kGreyGreen));
    EXPECT_EQ(board().boardTotal(), 0);
}

TEST_F(DecisionTest, RepeatAfterMissWithInvertStakesThePreviousNumbers) {
    config({"tzsl=1000"});
    engine->roundCycle().setAutoBetCaption("30");
    engine->auxSettings().setTicked(aux::RepeatAfterMiss, true);
    engine->auxSettings().setTicked(aux::Invert, true);
    tickMethod(method::System);
    system.setPredictionText(0, ",20,");
    system.setTicked(0, true);
    board().fillStandard(",3,4,");
    // The board's 3 and 4 are recorded as the last bet and then cleared, so the slip can only get
    // 3 and 4 from that record.
    board().recordLastBet();
    board().clearBoard();
    betting().decideBet();
    ASSERT_EQ(slips.size(), 1u);
    // Only 3 and 4 carry stakes: the repeated numbers are not inverted, and the System row's 20 is
    // not used.
    for (int n = 0; n < 28; ++n)
        EXPECT_EQ(slips[0].stakes[static_cast<std::size_t>(n)] > 0, n == 3 || n == 4) << n;
    // After a won round the methods decide again (and the inversion applies once).
    params().setValue(param::WinStreak, "1");
    board().clearBoard();
    betting().decideBet();
    ASSERT_EQ(slips.size(), 2u);
    // With a win streak of 1, the System row decides; the inverted slip leaves 20 at zero and
    // stakes 19.
    EXPECT_EQ(slips[1].stakes[20], 0);
    EXPECT_GT(slips[1].stakes[19], 0);
}

TEST_F(DecisionTest, QuantityFileNamedAfterTheNextIssue) {
    struct Case {
        std::string text;
        bool submitted;
        bool complaint;
    };
    // all28 holds 28 values, the last one 3.5; zeros holds 28 zeros; short27 holds only 27 values.
    std::string all28 = "5";
    for (int i = 1; i < 28; ++i) all28 += i == 27 ? ",3.5" : ",0";
    std::string zeros = "0";
    for (int i = 1; i < 28; ++i) zeros += ",0";
    std::string short27 = "5";
    for (int i = 1; i < 27; ++i) short27 += ",0";
    const Case cases[] = {{all28, true, false}, {zeros, false, false}, {short27, true, true}};
    tickMethod(method::QuantityFile);
    tickMethod(method::System);
    system.setPredictionText(0, ",13,");
    system.setTicked(0, true);
    for (const Case& c : cases) {
        slips.clear();
        board().clearBoard();
        // The System row is ticked only in the bad-file case, so in the other cases the file alone
        // decides the board.
        system.setTicked(0, c.complaint);  // the others' numbers are staked on a bad file
        // The file is named after the latest issue plus one and is rewritten for each case.
        writeFile(std::to_string(engine->history().issue(0) + 1) + ".txt", c.text);
        betting().decideBet();
        // An all-zero file submits nothing and raises no complaint; a file of 27 values is
        // rejected with the logged complaint.
        EXPECT_EQ(!slips.empty(), c.submitted) << c.text;
        EXPECT_EQ(logged("期号文本文件设置不正确请检查!", colour::kOlive), c.complaint);
        if (c.submitted && !c.complaint) {
            EXPECT_EQ(board().boxText(0), "5");
            EXPECT_EQ(board().boxText(27), "3.5");
            // The box keeps the text 3.5 while the slip holds 3.
            EXPECT_EQ(slips[0].stakes[27], 3);
        }
        if (c.complaint) {
            EXPECT_EQ(staked(), "13=75 ");
        }
    }
}

// A prediction page that answers when the test says so.
class LatePage : public RemainderPredictionSource {
  public:
    void requestPrediction(const std::string& issue,
                           std::function<void(const std::string&)> done) override {
        // Records each requested issue but keeps only the latest callback, so answer replies to
        // the most recent request.
        issues.push_back(issue);
        answer = std::move(done);
    }
    std::vector<std::string> issues;
    std::function<void(const std::string&)> answer;
};

class InstantPage : public RemainderPredictionSource {
  public:
    void requestPrediction(const std::string&,
                           std::function<void(const std::string&)> done) override {
        // Answers inside the request itself, before requestPrediction returns.
        done("30");
    }
};

TEST_F(DecisionTest, RemainderRoundIsSubmittedOnceWithTheGroup) {
    engine->setGameId("mdpjs28");
    config({"tzsl=1000"});
    engine->roundCycle().setAutoBetCaption("30");
    LatePage page;
    betting().setRemainderSource(&page);
    tickMethod(method::Remainder3);
    tickMethod(method::System);
    system.setPredictionText(0, ",1,");
    system.setTicked(0, true);
    betting().decideBet();
    EXPECT_TRUE(slips.empty());  // the computation waits for the page
    ASSERT_EQ(page.issues, (std::vector<std::string>{"1010"}));
    page.answer("31");
    // The answer completes the round: one slip stakes the System row's 1 together with 4, which
    // only the page could add, and 3 stays at zero.
    ASSERT_EQ(slips.size(), 1u);
    EXPECT_GT(slips[0].stakes[1], 0);
    EXPECT_GT(slips[0].stakes[4], 0);
    EXPECT_EQ(slips[0].stakes[3], 0);
    page.answer("31");  // a second answer for the same round changes nothing
    EXPECT_EQ(slips.size(), 1u);
}

TEST_F(DecisionTest, RemainderAnswersThatComeTooLateOrRefuseAreHandled) {
    engine->setGameId("jxyfk28");
    config({"tzsl=1000"});
    engine->roundCycle().setAutoBetCaption("30");
    LatePage page;
    betting().setRemainderSource(&page);
    tickMethod(method::Remainder3);
    betting().decideBet();
    // Drawing a new sum closes the round the request was for, so the late answer submits nothing.
    appendDraw(3);  // the round closed before the answer
    page.answer("30");
    EXPECT_TRUE(slips.empty());
    betting().decideBet();
    page.answer("");  // the page refused the round: only the others' numbers, here none
    EXPECT_TRUE(slips.empty());
    // A page that answers at once still gives a single submission.
    InstantPage instant;
    betting().setRemainderSource(&instant);
    // InstantPage's answer completes the round inside decideBet, which gives exactly one slip with
    // 27 staked.
    betting().decideBet();
    ASSERT_EQ(slips.size(), 1u);
    EXPECT_GT(slips[0].stakes[27], 0);
    // Without a page the method adds nothing and the round is computed at once.
    betting().setRemainderSource(nullptr);
    tickMethod(method::System);
    system.setPredictionText(0, ",1,");
    system.setTicked(0, true);
    betting().decideBet();
    EXPECT_EQ(slips.size(), 2u);
}

// Only "mdpjs28" and "jxyfk28" have a prediction: every other game says so in a box and
// stakes what the other methods chose, at once and without asking the page.
TEST_F(DecisionTest, RemainderOnAGameWithoutPredictionOnlyShowsTheBox) {
    config({"tzsl=1000"});
    engine->roundCycle().setAutoBetCaption("30");
    std::vector<std::string> boxes;
    // The Subscription is held for the whole test, so every messageBox text is collected into
    // boxes.
    const Subscription shown =
        betting().messageBox.connect([&](const std::string& text) { boxes.push_back(text); });
    LatePage page;
    betting().setRemainderSource(&page);
    tickMethod(method::Remainder3);
    tickMethod(method::System);
    system.setPredictionText(0, ",1,");
    system.setTicked(0, true);
    struct Case {
        const char* game;
        bool predicted;
    };
    for (const Case c : {Case{"qz28", false}, Case{"pc28", false}, Case{"mdpjnd28", false},
                         Case{"jxypc28", false}, Case{"mdpjs28", true}, Case{"jxyfk28", true}}) {
        engine->setGameId(c.game);
        boxes.clear();
        slips.clear();
        page.issues.clear();
        board().clearBoard();
        betting().decideBet();
        if (c.predicted) {
            EXPECT_TRUE(boxes.empty()) << c.game;
            EXPECT_EQ(page.issues.size(), 1u) << c.game;
            EXPECT_TRUE(slips.empty()) << c.game;  // waits for the page
            // An empty answer refuses the round, so only the System row's 1 is staked and 4 stays
            // zero.
            page.answer("");
        } else {
            EXPECT_EQ(boxes, (std::vector<std::string>{"此游戏暂不支持3余平压"})) << c.game;
            EXPECT_TRUE(page.issues.empty()) << c.game;
            EXPECT_TRUE(slips.empty()) << c.game;  // the round stops at the box
            continue;
        }
        ASSERT_EQ(slips.size(), 1u) << c.game;
        EXPECT_GT(slips[0].stakes[1], 0) << c.game;
        EXPECT_EQ(slips[0].stakes[4], 0) << c.game;
    }
}

}  // namespace
}  // namespace brennix::test
