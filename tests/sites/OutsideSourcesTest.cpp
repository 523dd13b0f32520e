/*
 * Tests the helpers for two outside services, a remainder prediction service and a network time
 * page, and the clock that holds the time read. The pure parsers are checked on literal strings.
 * The fetch functions run against FakeSite servers through HttpSession, so the exact targets sent
 * can be checked, and against an unused port for the failure path.
 */
#include "fakesites/FakeSite.h"
#include "sites/HttpSession.h"
#include "sites/OutsideClock.h"
#include "sites/OutsideSources.h"

#include <gtest/gtest.h>
#include <regex>

namespace brennix {
namespace {

using test::FakeSite;

TEST(OutsideSources, AddressSettings) {
    EXPECT_EQ(outsideBase(""), "");
    EXPECT_EQ(outsideBase("  "), "");
    EXPECT_EQ(outsideBase("yc.example.cn"), "http://yc.example.cn");
    EXPECT_EQ(outsideBase("127.0.0.1:8080/"), "http://127.0.0.1:8080");
    EXPECT_EQ(outsideBase("HTTPS://Time.example.cn"), "HTTPS://Time.example.cn");
    EXPECT_EQ(outsideBase("http://a.cn//"), "http://a.cn");
}

// Only these two game ids have codes; any other id, or an empty one, gives no value.
TEST(OutsideSources, CodesOfTheTwoGames) {
    ASSERT_TRUE(remainderCodes("mdpjs28"));
    EXPECT_EQ(remainderCodes("mdpjs28")->t, "62");
    EXPECT_EQ(remainderCodes("mdpjs28")->ytc, "13");
    EXPECT_EQ(remainderCodes("jxyfk28")->t, "154");
    EXPECT_EQ(remainderCodes("jxyfk28")->ytc, "13");
    EXPECT_FALSE(remainderCodes("qz28"));
    EXPECT_FALSE(remainderCodes("pc28"));
    EXPECT_FALSE(remainderCodes(""));
}

// The issue is the first list entry's id. Each chance is the text after the colon with the percent
// sign dropped, whatever the key is called.
TEST(OutsideSources, ReadsThePredictionAnswer) {
    RemainderPrediction p = parseRemainderPrediction(
        R"({"list":[{"id":"3071502","yc":"0:40.5%","b":"1:30%","c":"2:29.5%"}]})");
    EXPECT_EQ(p.issue, "3071502");
    EXPECT_EQ(p.p0, "40.5");
    EXPECT_EQ(p.p1, "30");
    EXPECT_EQ(p.p2, "29.5");
    RemainderPrediction empty = parseRemainderPrediction("");
    EXPECT_EQ(empty.issue, "");
    EXPECT_EQ(empty.p0, "");
}

// The choice is the index of the one strictly highest chance; a tie for highest gives -1. Values
// that can't be read lose to any number, so "x", "5", "" picks 1, and all empty values tie.
TEST(OutsideSources, TheHighestChanceWinsAndATieSelectsNothing) {
    struct Case {
        const char *p0, *p1, *p2;
        int choice;
    } cases[] = {
        {"40", "30", "30", 0},  {"30", "40", "30", 1},  {"30", "30", "40", 2},
        {"30", "40", "40", -1}, {"40", "40", "20", -1}, {"33", "33", "33", -1},
        {"", "", "", -1},       {"x", "5", "", 1},
    };
    for (const Case& c : cases) {
        RemainderPrediction p{"1", c.p0, c.p1, c.p2, {}};
        EXPECT_EQ(remainderChoice(p), c.choice) << c.p0 << "/" << c.p1 << "/" << c.p2;
    }
}

// The fetch first GETs the page with T and YTC in upper case. It then asks the handler with
// lower-case t and ytc and a 13-digit _ value. Here the handler's answer is a bare object with
// keys a, b and c, and it still yields issue 880 and choice 1.
TEST(OutsideSources, AsksTheServiceWithTheGamesCodes) {
    FakeSite service;
    service.server().Get("/xy28yc.aspx", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>预测</html>", "text/html");
    });
    service.server().Get(
        "/action/Handler.ashx", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"id":"880","a":"0:20%","b":"1:50%","c":"2:30%"})", "text/plain");
        });
    HttpSession http;
    RemainderPrediction p =
        fetchRemainderPrediction(http, "http://" + service.host(), *remainderCodes("jxyfk28"));
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.issue, "880");
    EXPECT_EQ(remainderChoice(p), 1);
    auto sent = service.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "/xy28yc.aspx?T=154&YTC=13");
    EXPECT_TRUE(std::regex_match(
        sent[1].target, std::regex(R"(/action/Handler\.ashx\?cmd=getyc&t=154&ytc=13&_=\d{13})")))
        << sent[1].target;
}

TEST(OutsideSources, AnUnreachableServiceGivesEmptyValuesAndAReason) {
    HttpSession http;
    // Nothing listens on port 1, so the fetch fails, leaving the values empty and giving a reason.
    RemainderPrediction p =
        fetchRemainderPrediction(http, "http://127.0.0.1:1", *remainderCodes("mdpjs28"));
    EXPECT_EQ(p.issue, "");
    EXPECT_NE(p.error, "");
}

TEST(OutsideSources, NetworkTimeFields) {
    // Fields are joined without zero padding as Y-M-D H:M:S. Input with no fields gives only the
    // separators.
    EXPECT_EQ(parseNetworkTime("var nyear=2016;var nmonth=7;var nday=3;var nhrs=9;var nmin=5;"
                               "var nsec=7;"),
              "2016-7-3 9:5:7");
    // Each field is looked for after the previous one.
    EXPECT_EQ(parseNetworkTime("nsec=1;nyear=2020;nmonth=12;nday=31;nhrs=23;nmin=59;nsec=58;"),
              "2020-12-31 23:59:58");
    EXPECT_EQ(parseNetworkTime(""), "-- ::");
}

TEST(OutsideSources, ReadsTheTimePage) {
    FakeSite timePage;
    timePage.server().Get("/time15.asp", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("nyear=2016;nmonth=7;nday=3;nhrs=9;nmin=5;nsec=7;", "text/plain");
    });
    HttpSession http;
    // The page is read from /time15.asp under the given base.
    EXPECT_EQ(readNetworkTime(http, "http://" + timePage.host()), "2016-7-3 9:5:7");
}

TEST(NetworkClock, ReadsDatesWithOrWithoutLeadingZeros) {
    NetworkClock clock;
    // set accepts unpadded fields, and text() always pads them.
    ASSERT_TRUE(clock.set("2016-7-3 9:5:7"));
    EXPECT_EQ(clock.text(), "2016-07-03 09:05:07");
    EXPECT_EQ(clock.year(), 2016);
    ASSERT_TRUE(clock.set("2016-12-31 23:59:59"));
    // One second past 23:59:59 on 12-31 rolls the year over.
    clock.advanceSecond();
    EXPECT_EQ(clock.text(), "2017-01-01 00:00:00");
    EXPECT_EQ(clock.year(), 2017);
    for (const char* bad : {"", "-- ::", "2016-2-30 1:1:1", "2016-7-3 24:0:0", "2016-7-3",
                            "2016-7-3 9:5:x", "2016-13-1 0:0:0"}) {
        // Invalid dates, an hour of 24, a missing time or a non-digit field are all refused, and
        // the clock keeps its previous time.
        EXPECT_FALSE(clock.set(bad)) << bad;
        EXPECT_EQ(clock.text(), "2017-01-01 00:00:00");
    }
}

}  // namespace
}  // namespace brennix
