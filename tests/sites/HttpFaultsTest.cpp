// Sites that fail in every way a real one can: each request must end in bounded time with
// an empty body and a reason, and the reason never carries the body or a cookie.

#include "fakesites/FakeSite.h"
#include "fakesites/RawServer.h"
#include "sites/HttpSession.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <gtest/gtest.h>
#include <random>

namespace brennix {
namespace {

using test::FakeSite;
using test::RawServer;
using Clock = std::chrono::steady_clock;

// Short limits so that a stalled site ends the request quickly.
HttpLimits shortLimits() {
    HttpLimits limits;
    limits.connectTimeoutMs = 1000;
    limits.lowSpeedSeconds = 1;
    limits.totalTimeoutMs = 4000;
    limits.maxRedirects = 5;
    return limits;
}

struct Timed {
    HttpResponse response;
    double seconds;
};

Timed timedRequest(const std::string& url, HttpMethod method, HttpLimits limits) {
    HttpSession http(limits);
    auto start = Clock::now();
    HttpResponse r = http.request(url, method, "account=me&password=hunter2");
    return {r, std::chrono::duration<double>(Clock::now() - start).count()};
}

Timed timedPost(const std::string& url, HttpLimits limits = shortLimits()) {
    return timedRequest(url, HttpMethod::Post, limits);
}

// A failed request with an empty page, told in the user's words with the host and port in
// parentheses and nothing else: no English from libcurl, no form value. The fault servers never
// end a request on their own, so a request that ends at all ended by the client's limits; the
// time is only a hang guard, far above the limits.
void expectCleanFailure(const Timed& t, const std::string& sentence) {
    EXPECT_TRUE(t.response.failed());
    EXPECT_EQ(t.response.body, "");
    EXPECT_LT(t.seconds, 30.0);
    const std::string& error = t.response.error;
    EXPECT_EQ(error.rfind(sentence + "(127.0.0.1:", 0), 0u) << error;
    EXPECT_TRUE(error.ends_with(")")) << error;
    EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c));
    })) << error;
}

std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST(HttpFaults, ADeadPortFailsAtOnce) {
    int port;
    {
        RawServer closed([](int, const std::atomic<bool>&) {});
        port = closed.port();
    }  // nothing listens there any more
    Timed t = timedPost("http://127.0.0.1:" + std::to_string(port) + "/login");
    expectCleanFailure(t, "无法连接服务器");
    EXPECT_EQ(t.response.status, 0);
}

TEST(HttpFaults, ASiteThatNeverAnswersEndsAtTheLowSpeedLimit) {
    RawServer silent([](int socket, const std::atomic<bool>& stopping) {
        RawServer::readHead(socket);
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    // A GET: the bytes of a POST body count as speed for a few seconds after they left.
    Timed t = timedRequest(silent.url("/poll"), HttpMethod::Get, shortLimits());
    expectCleanFailure(t, "服务器响应超时");
    EXPECT_GE(t.seconds, 0.9);
}

// BRENNIX_HTTP_TIMEOUT_MS shortens the time-outs: a site that answers only after two
// seconds of silence is then given up, while a value out of its range changes nothing.
TEST(HttpFaults, TheTimeOutSettingShortensEveryWait) {
    struct Case {
        const char* value;
        bool givenUp;
    };
    const Case cases[] = {{"300", true}, {"50", false}, {"3s", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("BRENNIX_HTTP_TIMEOUT_MS=") + c.value);
        RawServer slow([](int socket, const std::atomic<bool>& stopping) {
            RawServer::readHead(socket);
            // Silence until the client hangs up or two seconds pass, then the whole page.
            for (int waited = 0; waited < 2000 && !stopping; waited += 20) {
                pollfd hungUp{socket, POLLIN, 0};
                if (::poll(&hungUp, 1, 20) > 0) return;
            }
            RawServer::sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        });
        ::setenv("BRENNIX_HTTP_TIMEOUT_MS", c.value, 1);
        const HttpResponse response = HttpSession().request(slow.url("/poll"), HttpMethod::Get);
        ::unsetenv("BRENNIX_HTTP_TIMEOUT_MS");
        if (c.givenUp) {
            EXPECT_TRUE(response.failed());
            EXPECT_EQ(response.error.rfind("服务器响应超时(", 0), 0u) << response.error;
        } else {
            EXPECT_FALSE(response.failed()) << response.error;
            EXPECT_EQ(response.body, "ok");
        }
    }
}

TEST(HttpFaults, ASiteThatDripsEndsAtTheTotalLimit) {
    RawServer drip([](int socket, const std::atomic<bool>& stopping) {
        RawServer::readHead(socket);
        RawServer::sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        while (!stopping) {  // a few bytes a second keeps the low-speed check content
            RawServer::sendAll(socket, "xx");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    HttpLimits limits = shortLimits();
    limits.totalTimeoutMs = 1500;
    Timed t = timedPost(drip.url("/page"), limits);
    expectCleanFailure(t, "服务器响应超时");
}

TEST(HttpFaults, ARedirectLoopEndsAfterTheRedirectCap) {
    FakeSite site;
    site.server().Post("/loop", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/loop", 302);
    });
    site.server().Get("/loop", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/loop", 302);
    });
    Timed t = timedPost(site.url("/loop"));
    expectCleanFailure(t, "网页跳转次数过多");
    EXPECT_EQ(site.requestsTo("/loop").size(), 6u);  // the request and 5 redirects
}

TEST(HttpFaults, ATruncatedPageIsAFailure) {
    RawServer truncated([](int socket, const std::atomic<bool>&) {
        RawServer::readHead(socket);
        RawServer::sendAll(
            socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(100, 'a'));
    });
    Timed t = timedPost(truncated.url("/history"));
    expectCleanFailure(t, "连接中断");
    EXPECT_EQ(t.response.status, 200);
}

TEST(HttpFaults, RandomBytesInsteadOfAnAnswerAreAFailure) {
    RawServer garbage([](int socket, const std::atomic<bool>&) {
        RawServer::readHead(socket);
        RawServer::sendAll(socket, randomBytes(4096, 11));
    });
    expectCleanFailure(timedPost(garbage.url("/poll")), "服务器的回答无法识别");
}

TEST(HttpFaults, APageOfRandomBytesArrivesByteForByte) {
    std::string bytes = randomBytes(50000, 5);
    FakeSite site;
    site.server().Get("/noise", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(bytes, "text/html");
    });
    HttpSession http(shortLimits());
    HttpResponse r = http.request(site.url("/noise"), HttpMethod::Get);
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(r.body, bytes);
}

TEST(HttpFaults, APageLargerThanTheLimitIsAFailure) {
    FakeSite site;
    site.server().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(300000, 'h'), "text/html");
    });
    HttpLimits limits = shortLimits();
    limits.maxBodyBytes = 100000;
    HttpSession http(limits);
    HttpResponse r = http.request(site.url("/huge"), HttpMethod::Get);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.body, "");
    EXPECT_NE(r.error.find("页面过大(超过100000字节)"), std::string::npos) << r.error;
}

TEST(HttpFaults, AnUnusablePortIsRefusedWithoutARequest) {
    HttpSession http(shortLimits());
    HttpResponse r = http.request("http://127.0.0.1:99999/x", HttpMethod::Get);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error, "网址无效(127.0.0.1)");
}

TEST(HttpFaults, OnlyHttpAndHttpsAreFollowed) {
    FakeSite site;
    site.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd", 302);
    });
    HttpSession http(shortLimits());
    HttpResponse r = http.request(site.url("/to-file"), HttpMethod::Get);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.body.find("root:"), std::string::npos);
}

TEST(HttpFaults, ErrorsNeverCarryACookie) {
    HttpSession::forgetCookies();
    FakeSite site;
    site.server().Get("/set", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "sid=cookie-secret-42; Path=/");
        res.set_redirect("/loop", 302);
    });
    site.server().Get("/loop", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/loop", 302);
    });
    HttpSession http(shortLimits());
    HttpResponse r = http.request(site.url("/set"), HttpMethod::Get);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error.find("cookie-secret-42"), std::string::npos) << r.error;
    EXPECT_EQ(site.requestsTo("/loop").at(0).header("Cookie"), "sid=cookie-secret-42");
    HttpSession::forgetCookies();
}

}  // namespace
}  // namespace brennix
