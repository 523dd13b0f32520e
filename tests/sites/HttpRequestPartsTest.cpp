/*
 * Checks the pure helpers that turn a URL and a caller's header text into the parts of a request,
 * with no network involved. splitUrl's parts feed requestUrl, sameSite and failureText.
 * headerBlock, userAgentOf and headerLines build the header text, and headersAreSafe screens it.
 * isHostAndPort checks a configured host. Each test is a table of inputs and the exact strings or
 * flags expected, run under SCOPED_TRACE so a failing row names its input.
 */
#include "sites/HttpRequestParts.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

// One row of SplitsUrls: the text given to splitUrl, then every field and the rebuilt request URL
// it must produce.
struct UrlCase {
    const char* url;
    bool https;
    const char* host;
    int port;
    const char* path;
    const char* requestUrl;
};

TEST(HttpRequestParts, SplitsUrls) {
    const UrlCase cases[] = {
        {"www.example.com/a.php?x=1", false, "www.example.com", 80, "/a.php?x=1",
         "http://www.example.com:80/a.php?x=1"},
        {"HTTPS://WWW.Example.COM:8443/Game/Bet.ASPX?Id=A1", true, "www.example.com", 8443,
         "/Game/Bet.ASPX?Id=A1", "https://www.example.com:8443/Game/Bet.ASPX?Id=A1"},
        {"http://Host.cn", false, "host.cn", 80, "/", "http://host.cn:80/"},
        {"https://host.cn", true, "host.cn", 443, "/", "https://host.cn:443/"},
        {"Http://host.cn:81", false, "host.cn", 81, "/", "http://host.cn:81/"},
        {"host.cn:8080", false, "host.cn", 8080, "/", "http://host.cn:8080/"},
        {"http://host.cn?q=A", false, "host.cn", 80, "/?q=A", "http://host.cn:80/?q=A"},
        {"http://host.cn/a b/中", false, "host.cn", 80, "/a b/中",
         "http://host.cn:80/a%20b/%E4%B8%AD"},
        {"http://host.cn/r?u=http://other.cn:99/", false, "host.cn", 80, "/r?u=http://other.cn:99/",
         "http://host.cn:80/r?u=http://other.cn:99/"},
        {"http://host.cn:x/", false, "host.cn", 0, "/", "http://host.cn:0/"},
        {"http://host.cn:70000/", false, "host.cn", 0, "/", "http://host.cn:0/"},
        {"http://host.cn:/", false, "host.cn", 0, "/", "http://host.cn:0/"},
        // Anything besides host[:port] before the path names no usable host.
        {"http://user@evil.cn/", false, "user@evil.cn", 0, "/", "http://user@evil.cn:0/"},
        {"http://good.cn:80@evil.cn/", false, "good.cn", 0, "/", "http://good.cn:0/"},
        {"http://a.cn:1:2/", false, "a.cn", 0, "/", "http://a.cn:0/"},
        {"http://a b.cn/", false, "a b.cn", 0, "/", "http://a b.cn:0/"},
        {"http:///x", false, "", 0, "/x", "http://:0/x"},
    };
    // requestUrl always writes the port explicitly and percent-encodes a space and the UTF-8 bytes
    // of non-ASCII path text, but leaves a query that holds another URL as it is.
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        UrlParts parts = splitUrl(c.url);
        EXPECT_EQ(parts.https, c.https);
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.path, c.path);
        EXPECT_EQ(parts.requestUrl(), c.requestUrl);
    }
}

// Each default header (Accept, Referer set to the request URL, Accept-Language, Content-Type) is
// appended in that order only when the caller's text lacks it. The caller's lines come first, and
// a trailing CRLF in them does not make an empty line.
TEST(HttpRequestParts, AddsOnlyTheMissingDefaultHeaders) {
    const std::string url = "http://h.cn/p";
    struct Case {
        const char* extra;
        const char* block;
    } cases[] = {
        {"",
         "Accept: */*\r\nReferer: http://h.cn/p\r\nAccept-Language: zh-cn\r\n"
         "Content-Type: application/x-www-form-urlencoded"},
        {"Referer: http://h.cn/login\r\nAccept: text/html",
         "Referer: http://h.cn/login\r\nAccept: text/html\r\nAccept-Language: zh-cn\r\n"
         "Content-Type: application/x-www-form-urlencoded"},
        {"X-Requested-With: XMLHttpRequest\r\n",
         "X-Requested-With: XMLHttpRequest\r\nAccept: */*\r\nReferer: http://h.cn/p\r\n"
         "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded"},
        // The names are compared with their case: "accept:" does not count as "Accept:".
        {"accept: text/html\r\nContent-Type: text/plain\r\nAccept-Language: en",
         "accept: text/html\r\nContent-Type: text/plain\r\nAccept-Language: en\r\n"
         "Accept: */*\r\nReferer: http://h.cn/p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        EXPECT_EQ(headerBlock(c.extra, url), c.block);
    }
}

// The agent name is matched whatever its case and its value is trimmed of spaces. A name that
// merely ends in User-Agent does not count, and no agent line gives kDefaultUserAgent.
TEST(HttpRequestParts, TakesTheAgentFromTheCallersLine) {
    EXPECT_EQ(userAgentOf(""), "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
    EXPECT_EQ(userAgentOf("Accept: */*\r\nuser-agent:  Agent/2.0 (X11) \r\nReferer: r"),
              "Agent/2.0 (X11)");
    EXPECT_EQ(userAgentOf("X-Not-User-Agent: no"), kDefaultUserAgent);
}

// Splitting is on CRLF, and the order of the remaining lines is kept.
TEST(HttpRequestParts, LinesForLibcurlKeepTheAgentInPlaceAndLeaveOutEmptyLines) {
    std::vector<std::string> lines =
        headerLines("Accept: */*\r\n\r\nUser-Agent: A\r\nReferer: r\r\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"Accept: */*", "User-Agent: A", "Referer: r"}));
}

// The status number is used only by ErrorStatus; the other kinds ignore it.
TEST(HttpRequestParts, FailuresAreToldInShortChineseWithHostAndPort) {
    const std::pair<HttpFailure, const char*> cases[] = {
        {HttpFailure::Connect, "无法连接服务器(h.cn:80)"},
        {HttpFailure::Resolve, "找不到服务器，请检查网址(h.cn:80)"},
        {HttpFailure::Timeout, "服务器响应超时(h.cn:80)"},
        {HttpFailure::Interrupted, "连接中断(h.cn:80)"},
        {HttpFailure::BadReply, "服务器的回答无法识别(h.cn:80)"},
        {HttpFailure::BadUrl, "网址无效(h.cn:80)"},
        {HttpFailure::Tls, "安全连接失败，服务器证书无法验证(h.cn:80)"},
        {HttpFailure::Redirects, "网页跳转次数过多(h.cn:80)"},
        {HttpFailure::OtherSite, "网站跳转到其他地址(h.cn:80)，已拒绝"},
        {HttpFailure::ErrorStatus, "服务器返回错误 404(h.cn:80)"},
        {HttpFailure::Other, "网络请求失败(h.cn:80)"},
    };
    for (const auto& [failure, text] : cases)
        EXPECT_EQ(failureText(failure, "h.cn", 80, 404), text);
    // A port of 0 leaves the port out of the parentheses.
    EXPECT_EQ(failureText(HttpFailure::BadUrl, "h.cn", 0), "网址无效(h.cn)");
}

// SiteHost as sever.ini must give it: host[:port] and nothing else.
TEST(HttpRequestParts, AHostAndPortIsNothingElse) {
    // Uppercase, an underscore or hyphen, a bare name and the top port 65535 are all accepted.
    for (const char* good : {"www.example.cn", "WWW.Example.CN:8080", "127.0.0.1:65535",
                             "game_1-a.cn", "localhost"})
        EXPECT_TRUE(isHostAndPort(good)) << good;
    // Rejected: user info, a path, a scheme, ports 0 and 65536, an empty or doubled port, spaces,
    // control bytes, non-ASCII, query, fragment and backslash.
    for (const char* bad :
         {"", ":80", "user@www.example.cn", "www.example.cn/path", "http://www.example.cn",
          "www.example.cn:0", "www.example.cn:65536", "www.example.cn:", "www.example.cn:80:81",
          "a b.cn", "a.cn\x1b[2J", "例子.cn", "a.cn?x=1", "a.cn#f", "a.cn\\b"})
        EXPECT_FALSE(isHostAndPort(bad)) << bad;
}

// Hosts match whatever their case. The port must stay the same, except that plain http may step up
// to https, either on the same port or from 80 to 443. A step down from https, or any user info,
// makes the target another site.
TEST(HttpRequestParts, ARedirectMayStayOnlyWithinItsSite) {
    struct Case {
        const char* from;
        const char* to;
        bool same;
    };
    const Case cases[] = {
        {"http://a.cn/login", "http://A.CN/game", true},
        {"http://a.cn:8080/x", "http://a.cn:8080/y", true},
        {"https://a.cn/x", "https://a.cn:443/y", true},
        {"http://a.cn:8080/x", "https://a.cn:8080/y", true},  // up to TLS on the same port
        {"http://a.cn/x", "https://a.cn/y", true},            // up to TLS on the standard ports
        {"http://a.cn/x", "http://b.cn/y", false},
        {"http://a.cn/x", "http://a.cn.evil.cn/y", false},
        {"http://a.cn/x", "http://a.cn:8080/y", false},
        {"http://a.cn:8080/x", "https://a.cn/y", false},
        {"https://a.cn/x", "http://a.cn/y", false},  // never down to plain http
        {"https://a.cn:8443/x", "http://a.cn:8443/y", false},
        {"http://a.cn/x", "http://user@a.cn/y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameSite(splitUrl(c.from), splitUrl(c.to)), c.same) << c.from << " -> " << c.to;
}

}  // namespace
// CRLF is allowed only as the separator between header lines. A lone CR or LF inside a header, or
// any line break in the URL, is refused, because it would start a line of the caller's choosing.
TEST(HttpRequestParts, AHeaderValueWithALineBreakIsRefused) {
    EXPECT_TRUE(headersAreSafe("Accept: */*\r\nHost: a.cn", "http://a.cn/x?y=1"));
    EXPECT_TRUE(headersAreSafe("", "http://a.cn/"));
    EXPECT_FALSE(headersAreSafe("", "http://a.cn/x\r\nCookie: stolen=1"));
    EXPECT_FALSE(headersAreSafe("", "http://a.cn/x\ny"));
    EXPECT_FALSE(headersAreSafe("Referer: http://a.cn\rX-Injected: 1", "http://a.cn/"));
    EXPECT_FALSE(headersAreSafe("Host: a.cn\nX-Injected: 1\r\nAccept: */*", "http://a.cn/"));
}

}  // namespace brennix
