// Redirects on the wire: a site and a second listener on 127.0.0.1 (another port, so
// another site) that stands in for wherever a redirect might lead. Only GET and HEAD go on,
// only within the site, and a form is never sent again; anything else ends the request
// before a byte reaches the other listener.

#include "fakesites/FakeSite.h"
#include "sites/HttpSession.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

using test::FakeSite;

const std::string kForm = "account=me&password=hunter2";

class HttpRedirectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HttpSession::forgetCookies();
        for (FakeSite* site : {&m_site, &m_other}) {
            auto landed = [](const httplib::Request& req, httplib::Response& res) {
                res.set_content("landed " + req.method + " " + req.body, "text/html");
            };
            site->server().Get("/landed", landed);
            site->server().Post("/landed", landed);
        }
        // "/r?status=S&to=URL": a redirect with that status, setting a session cookie.
        auto redirect = [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Set-Cookie", "sid=secret-42; Path=/");
            res.set_redirect(req.get_param_value("to"), std::stoi(req.get_param_value("status")));
            res.set_content("moved", "text/html");
        };
        m_site.server().Get("/r", redirect);
        m_site.server().Post("/r", redirect);
    }
    void TearDown() override { HttpSession::forgetCookies(); }

    std::string redirectUrl(int status, const std::string& to) const {
        return m_site.url("/r?status=" + std::to_string(status) + "&to=" + to);
    }
    std::string refusal(const FakeSite& target) const {
        return "网站跳转到其他地址(" + target.host() + ")，已拒绝";
    }

    HttpSession m_http;
    FakeSite m_site;
    FakeSite m_other;
};

TEST_F(HttpRedirectTest, NothingIsSentToAnotherSiteWhateverTheStatusAndMethod) {
    for (int status : {301, 302, 303, 307, 308})
        for (HttpMethod method : {HttpMethod::Get, HttpMethod::Post, HttpMethod::Head}) {
            SCOPED_TRACE(std::to_string(status) + " after method " +
                         std::to_string(static_cast<int>(method)));
            const std::string body = method == HttpMethod::Post ? kForm : "";
            const HttpResponse r =
                m_http.request(redirectUrl(status, m_other.url("/landed")), method, body);
            EXPECT_TRUE(r.failed());
            EXPECT_EQ(r.error, refusal(m_other));
            EXPECT_EQ(r.body, "");
            EXPECT_EQ(r.status, status);
            EXPECT_TRUE(r.sent);  // the first request went out
        }
    EXPECT_TRUE(m_other.requests().empty());
}

TEST_F(HttpRedirectTest, WithinTheSiteOnlyGetAndHeadGoOnAndAFormIsNeverSentAgain) {
    struct Case {
        int status;
        HttpMethod method;
        const char* landedWith;  // the method of the second request; "" when refused
    };
    const Case cases[] = {
        {301, HttpMethod::Get, "GET"},   {302, HttpMethod::Get, "GET"},
        {303, HttpMethod::Get, "GET"},   {307, HttpMethod::Get, "GET"},
        {308, HttpMethod::Get, "GET"},   {302, HttpMethod::Head, "HEAD"},
        {308, HttpMethod::Head, "HEAD"}, {301, HttpMethod::Post, "GET"},
        {302, HttpMethod::Post, "GET"},  {303, HttpMethod::Post, "GET"},
        {307, HttpMethod::Post, ""},     {308, HttpMethod::Post, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " after method " +
                     std::to_string(static_cast<int>(c.method)));
        m_site.clearRequests();
        const std::string body = c.method == HttpMethod::Post ? kForm : "";
        const HttpResponse r = m_http.request(redirectUrl(c.status, "/landed"), c.method, body);
        const auto landed = m_site.requestsTo("/landed");
        if (*c.landedWith == '\0') {
            EXPECT_EQ(r.error, refusal(m_site));
            EXPECT_EQ(r.body, "");
            EXPECT_TRUE(landed.empty());
            continue;
        }
        ASSERT_FALSE(r.failed()) << r.error;
        EXPECT_EQ(r.status, 200);
        ASSERT_EQ(landed.size(), 1u);
        EXPECT_EQ(landed[0].method, c.landedWith);
        EXPECT_EQ(landed[0].body, "");  // the form went once, to the first address only
        EXPECT_EQ(landed[0].header("Cookie"), "sid=secret-42");
        EXPECT_EQ(r.body, c.method == HttpMethod::Head ? "" : "landed GET ");
        ASSERT_EQ(m_site.requestsTo("/r").size(), 1u);
        EXPECT_EQ(m_site.requestsTo("/r")[0].body, body);
    }
}

// A login form answered with a redirect to the game page: the page is the answer, read with
// the session the login opened.
TEST_F(HttpRedirectTest, ALoginAnswered302WithItsGamePageGoesOn) {
    m_site.server().Post("/login.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "session=open; Path=/");
        res.set_redirect("/game.php?g=28", 302);
    });
    m_site.server().Get("/game.php", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("乐豆：5000 " + req.get_header_value("Cookie"), "text/html");
    });
    const HttpResponse r = m_http.request(m_site.url("/login.php"), HttpMethod::Post, kForm);
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(r.body, "乐豆：5000 session=open");
    EXPECT_EQ(m_site.requestsTo("/login.php").size(), 1u);
    ASSERT_EQ(m_site.requestsTo("/game.php").size(), 1u);
    EXPECT_EQ(m_site.requestsTo("/game.php")[0].method, "GET");
    EXPECT_EQ(m_site.requestsTo("/game.php")[0].target, "/game.php?g=28");
}

// Addresses that read like the site but lead elsewhere, or nowhere a request may go.
TEST_F(HttpRedirectTest, AddressesThatOnlyLookLikeTheSiteAreRefused) {
    const std::string site = m_site.host();
    const std::string other = m_other.host();
    for (const std::string& to :
         {"http://user@" + site + "/landed", "http://" + site + "@" + other + "/landed",
          "//" + other + "/landed", "ftp://" + site + "/landed",
          std::string("file:///etc/passwd")}) {
        SCOPED_TRACE(to);
        const HttpResponse r = m_http.request(redirectUrl(302, to), HttpMethod::Get);
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.error.rfind("网站跳转到其他地址(", 0), 0u) << r.error;
        EXPECT_EQ(r.body, "");
    }
    EXPECT_TRUE(m_site.requestsTo("/landed").empty());
    EXPECT_TRUE(m_other.requests().empty());
}

TEST_F(HttpRedirectTest, ADownloadFollowsWithinTheSiteAndNeverTakesARedirectsPage) {
    const std::string file(50000, 'f');
    m_site.server().Get("/file.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(file, "application/octet-stream");
    });
    for (const auto& [to, arrives] : {std::pair{std::string("/file.bin"), true},
                                      std::pair{m_other.url("/landed"), false}}) {
        SCOPED_TRACE(to);
        std::string received;
        const HttpResponse r = m_http.download(
            redirectUrl(302, to),
            [&](const char* data, std::size_t size) {
                received.append(data, size);
                return true;
            },
            {});
        EXPECT_EQ(r.failed(), !arrives) << r.error;
        EXPECT_EQ(received, arrives ? file : "");  // never the redirect's own "moved"
    }
    EXPECT_TRUE(m_other.requests().empty());
}

}  // namespace
}  // namespace brennix
