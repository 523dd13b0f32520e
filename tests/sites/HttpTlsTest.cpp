// https against a fake site whose certificate the test makes: trusted only through
// BRENNIX_CA_FILE, never without it.

#include "TempDir.h"
#include "fakesites/FakeSite.h"
#include "fakesites/TestCertificates.h"
#include "sites/HttpSession.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace brennix {
namespace {

using test::FakeSite;

// Sets BRENNIX_CA_FILE for one test and puts the old value back.
class CaFileScope {
  public:
    explicit CaFileScope(const std::string& file) {
        if (const char* old = std::getenv("BRENNIX_CA_FILE")) m_old = old;
        m_had = std::getenv("BRENNIX_CA_FILE") != nullptr;
        if (file.empty())
            ::unsetenv("BRENNIX_CA_FILE");
        else
            ::setenv("BRENNIX_CA_FILE", file.c_str(), 1);
    }
    ~CaFileScope() {
        if (m_had)
            ::setenv("BRENNIX_CA_FILE", m_old.c_str(), 1);
        else
            ::unsetenv("BRENNIX_CA_FILE");
    }

  private:
    std::string m_old;
    bool m_had = false;
};

class HttpTlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_certs.made);
        ASSERT_GT(m_tls.port(), 0);
        m_tls.server().Get("/secure", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("secure page " + req.get_header_value("Cookie"), "text/html");
        });
        m_tls.server().Post("/login", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Set-Cookie", "tlssid=9; Path=/; Secure");
            res.set_content("welcome " + req.body, "text/html");
        });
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
    HttpSession::forgetCookies();
    HttpSession http;
    HttpResponse login = http.request(m_tls.url("/login"), HttpMethod::Post, "u=a&p=b");
    ASSERT_FALSE(login.failed()) << login.error;
    EXPECT_EQ(login.body, "welcome u=a&p=b");
    EXPECT_EQ(m_tls.requestsTo("/login").at(0).header("Referer"), m_tls.url("/login"));
    HttpResponse page = http.request(m_tls.url("/secure"), HttpMethod::Get);
    EXPECT_EQ(page.body, "secure page tlssid=9");
    HttpSession::forgetCookies();
}

TEST_F(HttpTlsTest, FollowsARedirectFromHttpToHttps) {
    CaFileScope trust(m_certs.authorityFile);
    HttpSession http;
    HttpResponse r = http.request(m_plain.url("/go"), HttpMethod::Get);
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(r.body.rfind("secure page", 0), 0u) << r.body;
    EXPECT_EQ(m_tls.requestsTo("/secure").size(), 1u);
}

TEST_F(HttpTlsTest, RefusesACertificateNoTrustedAuthoritySigned) {
    test::TestCertificates stranger = test::makeTestCertificates(m_dir.path(), "stranger");
    ASSERT_TRUE(stranger.made);
    FakeSite untrusted(stranger.certificateFile, stranger.keyFile);
    untrusted.server().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("should not arrive", "text/html");
    });
    for (const std::string& caFile : {m_certs.authorityFile, std::string()}) {
        SCOPED_TRACE(caFile.empty() ? "system store" : "the other authority");
        CaFileScope trust(caFile);
        HttpSession http;
        HttpResponse r = http.request(untrusted.url("/secure"), HttpMethod::Get);
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(r.error.rfind("安全连接失败，服务器证书无法验证(", 0), 0u) << r.error;
    }
    EXPECT_TRUE(untrusted.requestsTo("/secure").empty());
}

}  // namespace
}  // namespace brennix
