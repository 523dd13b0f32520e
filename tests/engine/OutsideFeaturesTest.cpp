// The outside features as the engine wires them: "三余平压" through a fake prediction
// service, the network clock from a fake time page, the odds grid read by scripts, the odds
// timer's period rules and the lottery request.

#include "betting/BettingFixture.h"
#include "engine/OutsideFeatures.h"
#include "fakesites/FakeSite.h"
#include "sites/HttpSession.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

using test::FakeSite;

// Builds on BettingFixture with a FakeSite that stands in for the prediction service and answers
// two paths, and gathers every message box the auto-betting shows.
class OutsideFeaturesTest : public test::BettingFixture {
  protected:
    void SetUp() override {
        BettingFixture::SetUp();
        // The tests check requests, slips and logs straight after each call, so they rely on this
        // runner finishing the outside requests before the call returns.
        outside().setRunner(inlineRunner(http));
        // The handler captures this, so the Subscription is kept in a member that lives only as
        // long as the fixture.
        m_boxes = engine->autoBetting().messageBox.connect(
            [this](const std::string& text) { boxes.push_back(text); });
        // The page request gets an empty HTML page. Handler.ashx returns whatever the test last
        // put in answer, so each test sets answer before calling decideBet.
        service.server().Get("/xy28yc.aspx", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html></html>", "text/html");
        });
        service.server().Get("/action/Handler.ashx",
                             [this](const httplib::Request&, httplib::Response& res) {
                                 res.set_content(answer, "text/plain");
                             });
    }
    OutsideFeatures& outside() { return engine->outside(); }
    void tickRemainderMethod() {
        engine->betMethods().setTicked(method::Remainder3, true);
        engine->roundCycle().setAutoBetCaption("30");
    }
    // The prediction game with draws 1000 .. 1009 and a balance to stake from.
    void predictionGame(const std::string& gameId) {
        // loadDraws(10) leaves 1009 as the last issue, so an answer must carry id 1010 to match
        // the issue to be bet. The balance of 1000000 lets a slip be staked.
        config({"tzsl=1000", std::string("predictionsite=") + service.host()});
        engine->setGameId(gameId);
        loadDraws(10);
        setBalance("1000000");
        tickRemainderMethod();
    }
    // Returns, in ascending order, the numbers 0 to 27 that have a positive stake on the slip.
    std::vector<int> stakedNumbers(const BetSlip& slip) {
        std::vector<int> numbers;
        for (int n = 0; n < 28; ++n)
            if (slip.stakes[static_cast<std::size_t>(n)] > 0) numbers.push_back(n);
        return numbers;
    }

    HttpSession http;
    FakeSite service;
    std::string answer;
    std::vector<std::string> boxes;

  private:
    Subscription m_boxes;
};

// No setGameId call is made, so the game has no prediction codes. The box is shown, the service is
// never asked, and no slip is placed, even though a system mode is ticked.
TEST_F(OutsideFeaturesTest, AGameWithoutCodesShowsTheBoxAndIsNotStaked) {
    config({"tzsl=1000", std::string("predictionsite=") + service.host()});
    loadDraws(10);
    tickRemainderMethod();
    engine->betMethods().setTicked(method::System, true);
    engine->systemModes().setPredictionText(0, ",1,");
    engine->systemModes().setTicked(0, true);
    betting().decideBet();
    EXPECT_EQ(boxes, (std::vector<std::string>{"此游戏暂不支持3余平压"}));
    EXPECT_TRUE(slips.empty());
    EXPECT_TRUE(service.requests().empty());
}

// r0 has the highest chance, 40%, so remainder 0 is chosen and every n with n % 3 == 0 is staked:
// 0, 3, …, 27. The page is requested first, then Handler.ashx with a trailing "_=" value the test
// does not pin down.
TEST_F(OutsideFeaturesTest, TheHighestRemainderIsStaked) {
    predictionGame("mdpjs28");
    answer = R"({"id":"1010","r0":"0:40%","r1":"1:30%","r2":"2:30%"})";
    betting().decideBet();
    ASSERT_EQ(slips.size(), 1u);
    EXPECT_EQ(stakedNumbers(slips[0]), (std::vector<int>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27}));
    EXPECT_TRUE(logged("期号：1010 3余出现几率0:40 1:30 2:30", colour::kNavy));
    auto sent = service.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "/xy28yc.aspx?T=62&YTC=13");
    EXPECT_EQ(sent[1].target.rfind("/action/Handler.ashx?cmd=getyc&t=62&ytc=13&_=", 0), 0u);
}

// r1 and r2 tie at 40%, so the remainder method adds no numbers. The slip holds only the system
// mode's 1, and the first request carries this game's own T code.
TEST_F(OutsideFeaturesTest, ATieSelectsNothingButTheRoundIsStillComputed) {
    predictionGame("jxyfk28");
    engine->betMethods().setTicked(method::System, true);
    engine->systemModes().setPredictionText(0, ",1,");
    engine->systemModes().setTicked(0, true);
    answer = R"({"id":"1010","r0":"0:30%","r1":"1:40%","r2":"2:40%"})";
    betting().decideBet();
    ASSERT_EQ(slips.size(), 1u);
    EXPECT_EQ(stakedNumbers(slips[0]), (std::vector<int>{1}));
    EXPECT_EQ(service.requests().at(0).target, "/xy28yc.aspx?T=154&YTC=13");
}

// The answer's id is 1009 against an expected 1010. The purple line is logged, and remainder 0's
// numbers are left out despite its 90%, so only the system mode's 2 is staked.
TEST_F(OutsideFeaturesTest, AMismatchedIssueLogsPurpleAndStillStakes) {
    predictionGame("mdpjs28");
    engine->betMethods().setTicked(method::System, true);
    engine->systemModes().setPredictionText(0, ",2,");
    engine->systemModes().setTicked(0, true);
    answer = R"({"id":"1009","r0":"0:90%","r1":"1:5%","r2":"2:5%"})";
    betting().decideBet();
    EXPECT_TRUE(logged("预测期号与网站期号不符，本局不投注", colour::kPurple));
    ASSERT_EQ(slips.size(), 1u);
    EXPECT_EQ(stakedNumbers(slips[0]), (std::vector<int>{2}));
}

// Port 1 refuses the connection. This is handled like a mismatched issue, and a second line gives
// the reason with the host and port.
TEST_F(OutsideFeaturesTest, AnUnreachableServiceIsAMismatchWithItsReasonLogged) {
    predictionGame("mdpjs28");
    config({"tzsl=1000", "predictionsite=127.0.0.1:1"});
    betting().decideBet();
    EXPECT_TRUE(logged("预测期号与网站期号不符，本局不投注", colour::kPurple));
    bool reason = false;
    for (const std::string& text : logTexts())
        reason |= text == "3余预测网站无法访问: 无法连接服务器(127.0.0.1:1)";
    EXPECT_TRUE(reason);
}

// Without predictionsite, two bets in a row log exactly one line that names the key. Each slip
// comes from the system mode alone, and the service gets no request.
TEST_F(OutsideFeaturesTest, WithoutAnAddressTheMethodIsOffWithOneLine) {
    predictionGame("mdpjs28");
    config({"tzsl=1000"});
    engine->betMethods().setTicked(method::System, true);
    engine->systemModes().setPredictionText(0, ",5,");
    engine->systemModes().setTicked(0, true);
    betting().decideBet();
    appendDraw(4);
    engine->systemModes().setPredictionText(0, ",5,");  // the draw predicted anew
    betting().decideBet();
    ASSERT_EQ(slips.size(), 2u);
    EXPECT_EQ(stakedNumbers(slips[1]), (std::vector<int>{5}));
    int lines = 0;
    for (const std::string& text : logTexts())
        lines += text.find("predictionsite") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(service.requests().empty());
}

// The date and time fields in the page's script are read into the clock. secondPassed then moves
// it on by exactly one second.
TEST_F(OutsideFeaturesTest, TheNetworkClockComesFromTheTimePage) {
    FakeSite timePage;
    timePage.server().Get("/time15.asp", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<script>nyear=2016;nmonth=7;nday=3;nhrs=9;nmin=5;nsec=7;</script>",
                        "text/html");
    });
    config({std::string("timesite=http://") + timePage.host()});
    outside().startNetworkClock();
    EXPECT_EQ(outside().networkClock().text(), "2016-07-03 09:05:07");
    EXPECT_EQ(outside().networkYear(), 2016);
    outside().secondPassed();
    EXPECT_EQ(outside().networkClock().text(), "2016-07-03 09:05:08");
}

// For an unreachable address and for an empty one alike, the clock is first reset to WallTime{}.
// After start it is within 5 seconds of the local time, and exactly one log line is added.
TEST_F(OutsideFeaturesTest, AnUnreadableTimePageLeavesTheLocalClock) {
    const auto near = [](WallTime a, WallTime b) {
        return std::chrono::abs(a - b) < std::chrono::seconds(5);
    };
    for (const char* address : {"127.0.0.1:1", ""}) {
        SCOPED_TRACE(address);
        const std::size_t before = engine->log().lines().size();
        config({std::string("timesite=") + address});
        outside().networkClock().setTime(WallTime{});
        outside().startNetworkClock();
        EXPECT_TRUE(near(outside().networkClock().time(), localWallTime()));
        EXPECT_EQ(engine->log().lines().size(), before + 1);
    }
}

// Without a time page the log says so in the user's words, in one grey line.
TEST_F(OutsideFeaturesTest, WithoutATimePageTheLocalClockIsSaidInGrey) {
    config({"timesite="});
    const std::size_t before = engine->log().lines().size();
    outside().startNetworkClock();
    ASSERT_EQ(engine->log().lines().size(), before + 1);
    EXPECT_EQ(engine->log().lines().back().text, "未设置网络校时，使用本机时间");
    EXPECT_EQ(engine->log().lines().back().colour, colour::kGrey);
}

// The fake page gives odds of 999 to numbers 3 and 20 and odds of 1 to the rest. Before refresh
// the grid is empty and the script marks nothing, which gives 28 bare commas.
TEST_F(OutsideFeaturesTest, ScriptsReadTheMarksOfTheTopOddsRow) {
    FakeSite pc;
    pc.server().Get("/play/pgMy28Detail.aspx", [](const httplib::Request&, httplib::Response& res) {
        std::string page;
        for (int k = 0; k < 28; ++k)
            page += "<tr><td><img src=number_" + std::to_string(k) + ".gif></td><td>" +
                    (k == 3 || k == 20 ? "999" : "1") + "</td></tr>";
        FakeSite::sendGbk(res, page);
    });
    std::filesystem::create_directories(dir() / "Script");
    writeFile("Script/high.ini", "[]\r\n" + utf8ToGbk("压高赔率()"));
    writeFile("Script/low.ini", "[]\r\n" + utf8ToGbk("压低赔率()"));
    engine->setGameId("pc28");
    engine->setSiteHost(pc.host());
    loadDraws(3);
    EXPECT_EQ(engine->scriptEngine().runScript("high"), std::string(28, ','));
    outside().odds().refresh();
    ASSERT_EQ(outside().oddsGrid().rowCount(), 1);
    std::string high, low;
    for (int k = 0; k < 28; ++k) {
        high += (k == 3 || k == 20) ? "压," : ",";
        low += (k == 3 || k == 20) ? "," : "压,";
    }
    EXPECT_EQ(engine->scriptEngine().runScript("high"), high);
    EXPECT_EQ(engine->scriptEngine().runScript("low"), low);
    // The board's odds balancing reads the same row.
    EXPECT_EQ(outside().oddsGrid().currentOdds(3), 999);
}

// The period is plzq seconds times 1000 when pl=1 and plzq is above 0. Otherwise it is 0, which
// turns the timer off.
TEST_F(OutsideFeaturesTest, OddsTimerPeriodRules) {
    OddsTimer& timer = outside().odds().timer();
    config({"pl=1", "plzq=8"});
    outside().recomputeOddsPeriod();
    EXPECT_EQ(timer.period(), 8000);
    config({"pl=1", "plzq=0"});
    outside().recomputeOddsPeriod();
    EXPECT_EQ(timer.period(), 0);
    config({"pl=0", "plzq=8"});
    outside().recomputeOddsPeriod();
    EXPECT_EQ(timer.period(), 0);
    // An edited period counts only while the countdown is above 0.
    config({"pl=1", "plzq=5"});
    params().setValue(param::Countdown, "0");
    outside().oddsPeriodEdited();
    EXPECT_EQ(timer.period(), 0);
    params().setValue(param::Countdown, "12");
    outside().oddsPeriodEdited();
    EXPECT_EQ(timer.period(), 5000);
}

// Without a site host the request is not sent and one log line is added. Once a host is set, one
// POST with an empty tid and bid goes to that host.
TEST_F(OutsideFeaturesTest, TheLotteryGoesToTheSelectedGamesServer) {
    FakeSite game;
    game.server().Post("/game/gamebox/do.asp", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("", "text/html");
    });
    const std::size_t before = engine->log().lines().size();
    outside().sendLotteryRequest();  // no game server yet: nothing is sent
    EXPECT_EQ(engine->log().lines().size(), before + 1);
    engine->setSiteHost(game.host());
    outside().sendLotteryRequest();
    auto sent = game.requestsTo("/game/gamebox/do.asp");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "tid=&bid=&sid=1");
}

TEST_F(OutsideFeaturesTest, PartnerAddress) {
    EXPECT_EQ(outside().partnerBase(), "");
    config({"partnersite=zmxx.example.cn"});
    EXPECT_EQ(outside().partnerBase(), "http://zmxx.example.cn");
}

}  // namespace
}  // namespace brennix
