// https against a fake site whose certificate the test makes: trusted only through
// BRENNIX_CA_FILE, never without it.

#include "fakesites/FakeSite.h"
#include "fakesites/TestCertificates.h"
#include "sites/HttpSession.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace brennix {
namespace {

using test::FakeSite;

// Sets BRENNIX_CA_FILE for one test and puts the old value back.
class CaFileScope {
  public:
    // Whether the variable existed is kept apart from its value, so the destructor can tell an
    // unset variable from one set to the empty string. An empty `file` unsets the variable, so the
    // test runs with no CA file named at all.
    explicit CaFileScope(const std::string& file) {
        if (const char* old = std::getenv("BRENNIX_CA_FILE")) m_old = old;
        m_had = std::getenv("BRENNIX_CA_FILE") != nullptr;
        if (file.empty())
            ::unsetenv("BRENNIX_CA_FILE");
        else
            ::setenv("BRENNIX_CA_FILE", file.c_str(), 1);
    }
    // Puts back the exact earlier state: the saved value if the variable existed, otherwise no
    // variable, so later tests see the environment unchanged.
    ~CaFileScope() {
        if (m_had)
            ::setenv("BRENNIX_CA_FILE", m_old.c_str(), 1);
        else
            ::unsetenv("BRENNIX_CA_FILE");
    }

  private:
    std::string m_old;
    // True only when the variable existed at construction; `m_old` means something only then.
    bool m_had = false;
};

// Members are initialised in declaration order, so `m_dir` exists before `m_certs` writes its
// files into it, and `m_tls` is then built from the certificate and key those files hold.
// `m_plain` serves plain http on a port of its own.
class HttpTlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Nothing below can work if the certificates were not made or the TLS site has no port, so
        // the test stops here.
        ASSERT_TRUE(m_certs.made);
        ASSERT_GT(m_tls.port(), 0);
        // `/secure` echoes the Cookie header back, so a test can see which session cookie the
        // client sent.
        m_tls.server().Get("/secure", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("secure page " + req.get_header_value("Cookie"), "text/html");
        });
        m_tls.server().Post("/login", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Set-Cookie", "tlssid=9; Path=/; Secure");
            res.set_content("welcome " + req.body, "text/html");
        });
        // Redirects to the https site's `/secure`, which is on another port and so is another
        // host.
        m_plain.server().Get("/go", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(m_tls.url("/secure"), 302);
        });
    }
    test::TempDir m_dir;
    test::TestCertificates m_certs = test::makeTestCertificates(m_dir.path(), "site");
    FakeSite m_tls{m_certs.certificateFile, m_certs.keyFile};
    FakeSite m_plain;
};

TEST_F(HttpTlsTest, TrustsTheAuthorityNamedByTheEnvironment) {
    CaFileScope trust(m_certs.authorityFile);
    // `forgetCookies` is called without an instance, so cookies outlive one session. It is cleared
    // before and after the test so other tests' cookies neither leak in nor stay behind.
    HttpSession::forgetCookies();
    HttpSession http;
    HttpResponse login = http.request(m_tls.url("/login"), HttpMethod::Post, "u=a&p=b");
    ASSERT_FALSE(login.failed()) << login.error;
    EXPECT_EQ(login.body, "welcome u=a&p=b");
    // The POST is expected to carry its own URL as Referer.
    EXPECT_EQ(m_tls.requestsTo("/login").at(0).header("Referer"), m_tls.url("/login"));
    HttpResponse page = http.request(m_tls.url("/secure"), HttpMethod::Get);
    EXPECT_EQ(page.body, "secure page tlssid=9");
    HttpSession::forgetCookies();
}

// Within the https site a redirect goes on; from https down to plain http, where anyone on
// the way could read the session cookie or the form, it never does. A plain page sending
// the user to another port's https is another site, refused too.
TEST_F(HttpTlsTest, RedirectsStayWithinTheSiteAndNeverLeaveHttps) {
    CaFileScope trust(m_certs.authorityFile);
    HttpSession::forgetCookies();
    // The cookie set on the redirecting answer must already go with the followed request, so the
    // body reads tlssid=7.
    m_tls.server().Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "tlssid=7; Path=/");
        res.set_redirect(m_tls.url("/secure"), 302);
    });
    // A POST answered with 303 to the plain site: the redirect is refused and the body stays
    // empty.
    m_tls.server().Post("/down", [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "tlssid=8; Path=/");
        res.set_redirect(m_plain.url("/secure"), 303);
    });
    m_plain.server().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("in clear", "text/html");
    });
    HttpSession http;
    const HttpResponse within = http.request(m_tls.url("/moved"), HttpMethod::Get);
    ASSERT_FALSE(within.failed()) << within.error;
    EXPECT_EQ(within.body, "secure page tlssid=7");

    const HttpResponse down = http.request(m_tls.url("/down"), HttpMethod::Post, "u=a&p=b");
    EXPECT_TRUE(down.failed());
    EXPECT_EQ(down.error, "网站跳转到其他地址(" + m_plain.host() + ")，已拒绝");
    EXPECT_EQ(down.body, "");

    const HttpResponse up = http.request(m_plain.url("/go"), HttpMethod::Get);
    EXPECT_EQ(up.error, "网站跳转到其他地址(" + m_tls.host() + ")，已拒绝");
    // The only `/secure` request that reached the TLS site is the one from the `/moved` redirect.
    // The `/go` redirect never reached it.
    EXPECT_EQ(m_plain.requestsTo("/secure").size(), 0u);
    EXPECT_EQ(m_tls.requestsTo("/secure").size(), 1u);  // the redirect within https only
    HttpSession::forgetCookies();
}

TEST_F(HttpTlsTest, RefusesACertificateNoTrustedAuthoritySigned) {
    test::TestCertificates stranger = test::makeTestCertificates(m_dir.path(), "stranger");
    ASSERT_TRUE(stranger.made);
    FakeSite untrusted(stranger.certificateFile, stranger.keyFile);
    untrusted.server().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("should not arrive", "text/html");
    });
    // Two passes. The first trusts the fixture's authority, which did not sign the stranger
    // certificate. The second unsets the variable, so only the system store applies. Both must
    // fail.
    for (const std::string& caFile : {m_certs.authorityFile, std::string()}) {
        SCOPED_TRACE(caFile.empty() ? "system store" : "the other authority");
        CaFileScope trust(caFile);
        HttpSession http;
        HttpResponse r = http.request(untrusted.url("/secure"), HttpMethod::Get);
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.body, "");
        // `rfind(prefix, 0) == 0` is a starts-with check; the message goes on with details after
        // the prefix.
        EXPECT_EQ(r.error.rfind("安全连接失败，服务器证书无法验证(", 0), 0u) << r.error;
    }
    // Verification fails before any request is sent, so the handler never ran.
    EXPECT_TRUE(untrusted.requestsTo("/secure").empty());
}

}  // namespace
}  // namespace brennix
