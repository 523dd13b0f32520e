/*
 * Runs HttpSession against a local FakeSite whose routes return fixed pages, a 404, a redirect,
 * cookie setting and cookie echoing, and then inspects both the response and what the site
 * recorded. The cookie store is shared by the whole process, so the fixture clears it first and
 * the cookie tests clear it again after use. request() returns the body whatever the status and
 * follows a redirect within the site. download() sends the body to a sink with progress callbacks
 * and fails on an error status or when the sink refuses.
 */
#include "fakesites/FakeSite.h"
#include "sites/HttpSession.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace brennix {
namespace {

using test::FakeSite;

class HttpSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clearing first keeps cookies from an earlier test or thread out of the exact header
        // comparisons below.
        HttpSession::forgetCookies();
        auto& s = m_site.server();
        s.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("the page", "text/html");
        });
        s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("got " + req.body, "text/html");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/html");
        });
        s.Get("/member", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/login.php?from=member", 302);
        });
        s.Get("/login.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<form>please log in</form>", "text/html");
        });
        s.Get("/set", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Set-Cookie",
                           req.get_param_value("n") + "=" + req.get_param_value("v") + "; Path=/");
            res.set_content("set", "text/html");
        });
        s.Get("/cookies", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Cookie"), "text/plain");
        });
        // A regex route, so that any path under /Mixed/ answers and the exact target received can
        // be checked for its case.
        s.Get(R"(/Mixed/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("mixed", "text/plain");
        });
    }
    HttpSession m_http;
    FakeSite m_site;
};

TEST_F(HttpSessionTest, SendsTheDefaultHeadersExactly) {
    std::string url = m_site.url("/page");
    HttpResponse r = m_http.request(url, HttpMethod::Get);
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(r.body, "the page");
    EXPECT_EQ(r.status, 200);
    auto sent = m_site.requestsTo("/page");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    // A multimap compared as a whole, so any extra header the session sent, such as a Cookie or an
    // Expect, would fail the test. The default Referer is the URL being requested.
    std::multimap<std::string, std::string> expected{
        {"Host", m_site.host()},
        {"User-Agent", "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"},
        {"Accept", "*/*"},
        {"Referer", url},
        {"Accept-Language", "zh-cn"},
        {"Content-Type", "application/x-www-form-urlencoded"},
    };
    // cpp-httplib adds the peer's address to what it received.
    auto headers = sent[0].headers;
    // Only the entries the server library adds itself are removed, so everything left is what went
    // over the wire.
    for (const char* added : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"})
        headers.erase(added);
    EXPECT_EQ(headers, expected);
}

TEST_F(HttpSessionTest, KeepsTheCallersHeadersAndAgent) {
    std::string extra =
        "Referer: http://elsewhere.cn/\r\nUser-Agent: Agent/1.0\r\nX-Requested-With: "
        "XMLHttpRequest";
    ASSERT_FALSE(m_http.request(m_site.url("/page"), HttpMethod::Get, {}, extra).failed());
    auto sent = m_site.requestsTo("/page").at(0);
    EXPECT_EQ(sent.header("Referer"), "http://elsewhere.cn/");
    // Counting the User-Agent entries shows that the caller's agent replaces the default instead
    // of being sent alongside it.
    EXPECT_EQ(sent.headers.count("User-Agent"), 1u);
    EXPECT_EQ(sent.header("User-Agent"), "Agent/1.0");
    EXPECT_EQ(sent.header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(sent.header("Accept"), "*/*");
    EXPECT_EQ(sent.header("Accept-Language"), "zh-cn");
}

TEST_F(HttpSessionTest, PostsTheBodyBytesAsGiven) {
    // A mix of percent-escapes and two raw bytes above 0x7F, which must arrive without being
    // re-encoded or decoded.
    std::string body = "user=%B2%E2&pass=a%26b%3Dc&raw=\xB2\xE2";
    HttpResponse r = m_http.request(m_site.url("/form"), HttpMethod::Post, body);
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(r.body, "got " + body);
    auto sent = m_site.requestsTo("/form").at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, body);
    EXPECT_EQ(sent.header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
    // An empty value here shows that the POST body went out at once, with no wait for a
    // 100-continue answer.
    EXPECT_EQ(sent.header("Expect"), "");
}

TEST_F(HttpSessionTest, MethodNumbersOtherThanPostAndHeadAreGet) {
    // The value 7 is no named method, and it is sent as GET.
    ASSERT_FALSE(m_http.request(m_site.url("/page"), static_cast<HttpMethod>(7)).failed());
    HttpResponse head = m_http.request(m_site.url("/page"), HttpMethod::Head);
    EXPECT_FALSE(head.failed()) << head.error;
    EXPECT_EQ(head.body, "");
    auto sent = m_site.requestsTo("/page");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[1].method, "HEAD");
}

TEST_F(HttpSessionTest, KeepsThePathsCaseAndQuery) {
    // An uppercase scheme is accepted, while the path and query must reach the server with their
    // case unchanged.
    std::string url =
        "HTTP://127.0.0.1:" + std::to_string(m_site.port()) + "/Mixed/Case.ASPX?Id=Ab";
    HttpResponse r = m_http.request(url, HttpMethod::Get);
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(r.body, "mixed");
    EXPECT_EQ(m_site.requests().at(0).target, "/Mixed/Case.ASPX?Id=Ab");
}

TEST_F(HttpSessionTest, GivesTheBodyWhateverTheStatus) {
    // For request(), an error status is still a successful exchange; download() treats 404 as a
    // failure below.
    HttpResponse r = m_http.request(m_site.url("/missing"), HttpMethod::Get);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "no such page");
}

TEST_F(HttpSessionTest, FollowsARedirectToTheLoginPage) {
    HttpResponse r = m_http.request(m_site.url("/member"), HttpMethod::Get);
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "<form>please log in</form>");
    // The redirect's query string is kept on the request that follows it.
    EXPECT_EQ(m_site.requestsTo("/login.php").at(0).target, "/login.php?from=member");
}

TEST_F(HttpSessionTest, SendsCookiesSetByAnEarlierRequest) {
    // Empty at first, because SetUp cleared the store.
    EXPECT_EQ(m_http.request(m_site.url("/cookies"), HttpMethod::Get).body, "");
    ASSERT_FALSE(m_http.request(m_site.url("/set?n=session&v=abc"), HttpMethod::Get).failed());
    // Another session object: the store belongs to the process.
    HttpSession other;
    EXPECT_EQ(other.request(m_site.url("/cookies"), HttpMethod::Get).body, "session=abc");
    // After forgetCookies the same session object sends no cookie at all.
    HttpSession::forgetCookies();
    EXPECT_EQ(other.request(m_site.url("/cookies"), HttpMethod::Get).body, "");
}

TEST_F(HttpSessionTest, SharesCookiesAcrossThreads) {
    std::thread([&] { m_http.request(m_site.url("/set?n=login&v=yes"), HttpMethod::Get); }).join();
    std::string seen;
    std::thread([&] {
        seen = m_http.request(m_site.url("/cookies"), HttpMethod::Get).body;
    }).join();
    EXPECT_EQ(seen, "login=yes");

    // Many threads setting and reading at once: every cookie lands in the one store.
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // There are 8 threads, and each sets 5 cookies of its own and at once reads them back, for 40
    // in total. A failed request or a cookie missing from the echo is counted, not asserted, since
    // gtest assertions belong on the main thread.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            HttpSession session;
            for (int k = 0; k < 5; ++k) {
                std::string name = "t" + std::to_string(i) + "k" + std::to_string(k);
                auto set = session.request(m_site.url("/set?n=" + name + "&v=1"), HttpMethod::Get);
                auto back = session.request(m_site.url("/cookies"), HttpMethod::Get);
                if (set.failed() || back.body.find(name + "=1") == std::string::npos) ++failures;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    std::string all = m_http.request(m_site.url("/cookies"), HttpMethod::Get).body;
    // The last cookie of each thread (k4) must also be visible from the fixture's own session
    // afterwards.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(all.find("t" + std::to_string(i) + "k4=1"), std::string::npos) << all;
}

TEST_F(HttpSessionTest, DownloadStreamsIntoTheSinkWithProgress) {
    std::string file(200000, '\0');
    // i * 7 wraps as char, so the file holds many different byte values, zero included, and a byte
    // that was lost or reordered would show up in the comparison.
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7);
    m_site.server().Get("/file.bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(file, "application/octet-stream");
    });
    std::string received;
    std::uint64_t lastDone = 0, lastTotal = 0;
    HttpResponse r = m_http.download(
        m_site.url("/file.bin"),
        [&](const char* data, std::size_t size) {
            received.append(data, size);
            return true;
        },
        [&](std::uint64_t done, std::uint64_t total) {
            // Progress never goes backwards; only its final values are checked against the size.
            EXPECT_GE(done, lastDone);
            lastDone = done;
            lastTotal = total;
        });
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(received, file);
    // A download leaves the body empty, since every byte went to the sink.
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(lastDone, file.size());
    EXPECT_EQ(lastTotal, file.size());
}

TEST_F(HttpSessionTest, DownloadEndsWhenTheSinkRefusesOrTheStatusIsAnError) {
    m_site.server().Get("/big.bin", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(100000, 'x'), "application/octet-stream");
    });
    // The sink refuses the first chunk, and the download ends as a failure whose error mentions
    // "stopped".
    HttpResponse stopped =
        m_http.download(m_site.url("/big.bin"), [](const char*, std::size_t) { return false; }, {});
    EXPECT_TRUE(stopped.failed());
    EXPECT_NE(stopped.error.find("stopped"), std::string::npos) << stopped.error;

    bool sinkCalled = false;
    HttpResponse missing = m_http.download(m_site.url("/missing"),
                                           [&](const char*, std::size_t) {
                                               sinkCalled = true;
                                               return true;
                                           },
                                           {});
    EXPECT_TRUE(missing.failed());
    // On an error status the sink is never called, so no error page is taken for the file.
    EXPECT_FALSE(sinkCalled);
    EXPECT_NE(missing.error.find("404"), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace brennix
