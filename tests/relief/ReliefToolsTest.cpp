/*
 * Checks the relief helpers against local fake sites: fetching a captcha, posting a claim and
 * reading the alert out of the reply, posting the lottery request, and encoding the claim body.
 * FakePartner serves the captcha and claim pages, and its FakeSite records what was sent.
 */
#include "fakesites/FakeSite.h"
#include "relief/ReliefTools.h"
#include "sites/HttpSession.h"

#include <gtest/gtest.h>
#include <regex>

namespace brennix {
namespace {

using test::FakeSite;

// Serves a counted captcha and a claim reply built from the public alert text.
class FakePartner {
  public:
    FakePartner() {
        m_site.server().Get(
            "/member/inc/getcode.asp", [this](const httplib::Request&, httplib::Response& res) {
                // The counter rises on each request, so two fetches in a row return different
                // bodies.
                res.set_content("GIF89a-" + std::to_string(++m_captchas), "image/gif");
            });
        m_site.server().Post(
            "/Earning/Jiuji.asp", [this](const httplib::Request&, httplib::Response& res) {
                // Reads alert when the request arrives, so a test may change it after
                // construction.
                FakeSite::sendGbk(res, "<html><script language=javascript>alert('" + alert +
                                           "');history.back();</script></html>");
            });
    }
    std::string base() const { return "http://" + m_site.host(); }
    FakeSite& site() { return m_site; }
    std::string alert = "领取成功，获得500金币";

  private:
    int m_captchas = 0;
    FakeSite m_site;
};

TEST(ReliefTools, FetchesAFreshCaptchaEachTime) {
    FakePartner partner;
    HttpSession http;
    EXPECT_EQ(fetchReliefCaptcha(http, partner.base()), "GIF89a-1");
    EXPECT_EQ(fetchReliefCaptcha(http, partner.base()), "GIF89a-2");
}

TEST(ReliefTools, ClaimShowsTheSitesAlert) {
    FakePartner partner;
    HttpSession http;
    EXPECT_EQ(claimRelief(http, partner.base(), "a&7"), "领取成功，获得500金币");
    auto sent = partner.site().requestsTo("/Earning/Jiuji.asp");
    ASSERT_EQ(sent.size(), 1u);
    std::smatch m;
    // The '&' in the typed captcha must be sent percent-encoded, and both click point fields must
    // be numbers.
    ASSERT_TRUE(std::regex_match(sent[0].body, m,
                                 std::regex(R"(GetCode=a%267&submit\.x=(\d+)&submit\.y=(\d+))")))
        << sent[0].body;
    // The click point must fall within x 10..100 and y 5..16.
    EXPECT_GE(std::stoi(m[1]), 10);
    EXPECT_LE(std::stoi(m[1]), 100);
    EXPECT_GE(std::stoi(m[2]), 5);
    EXPECT_LE(std::stoi(m[2]), 16);
    EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // The window shows the partner's words printable.
    EXPECT_EQ(reliefMessage("<script language=javascript>alert('领取\x1b[2J成功\r\n!');"),
              "领取\xEF\xBF\xBD成功 !");
}

TEST(ReliefTools, AnEmptyAlertOrAFailedClaimShowsTheFixedMessage) {
    FakePartner partner;
    partner.alert = "";
    HttpSession http;
    // An empty alert falls back to the fixed message.
    EXPECT_EQ(claimRelief(http, partner.base(), "1234"), "今天已领取完毕!明天再来吧");
    // Nothing answers on port 1, so the failed request gives the same fixed message.
    EXPECT_EQ(claimRelief(http, "http://127.0.0.1:1", "1234"), "今天已领取完毕!明天再来吧");
    EXPECT_EQ(reliefMessage("<p>no script</p>"), kReliefFallback);
}

TEST(ReliefTools, LotteryPostsToTheGamesServer) {
    FakeSite game;
    game.server().Post("/game/gamebox/do.asp", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/html");
    });
    HttpSession http;
    EXPECT_FALSE(sendLottery(http, game.host()).failed());
    auto sent = game.requestsTo("/game/gamebox/do.asp");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // The tid and bid fields are sent empty.
    EXPECT_EQ(sent[0].body, "tid=&bid=&sid=1");
    EXPECT_EQ(lotteryUrl("h.cn"), "http://h.cn/game/gamebox/do.asp");
}

TEST(ReliefTools, TheTypedCaptchaIsEncodedAsGbk) {
    // The space becomes '+', each GBK byte of the two characters is percent-encoded, and the click
    // point is written as given.
    EXPECT_EQ(reliefClaimBody("测 试", 10, 16), "GetCode=%B2%E2+%CA%D4&submit.x=10&submit.y=16");
}

}  // namespace
}  // namespace brennix
