#pragma once
// The pure parts of a request: how a URL splits into scheme, host, port and path, and
// which header lines go with it. Kept apart from libcurl so that the rules are testable.

#include <string>
#include <string_view>
#include <vector>

namespace brennix {

inline constexpr const char* kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

struct UrlParts {
    bool https = false;
    std::string host;  // lower-cased, without port
    // 0 when the URL names no usable host and port: a port that is not a number from 1 to
    // 65535, or anything besides host[:port] before the path (user-info such as "a@", a
    // second ":", a blank, a control character)
    int port = 0;
    std::string path;  // from the first "/" after the host, case and query kept; "/" if none
    // The URL libcurl is given: scheme, host, port and path (bytes that cannot travel in a
    // request line, such as spaces, percent-encoded).
    std::string requestUrl() const;
};

// Splits a URL as the request operation reads it: a URL without "http://" or "https://"
// is an http URL; the host is lower-cased; the port follows the last ":" of the host part,
// else 443 for https and 80 for http.
UrlParts splitUrl(std::string_view url);

// Whether the text is host[:port] and nothing else: a host name or IPv4 address (ASCII
// letters, digits, ".", "-", "_"), optionally ":" and a port from 1 to 65535. No scheme,
// no user-info, no path. SiteHost (sever.ini) must be one.
bool isHostAndPort(std::string_view text);

// Whether a redirect from `from` to `to` may be followed: to the same host and port, never
// from https to http. The one exception is a site moving to TLS on the standard ports
// (http on 80 to https on 443 of the same host).
bool sameSite(const UrlParts& from, const UrlParts& to);

// What went wrong with a request, in the kinds a user can act on.
enum class HttpFailure {
    Connect,
    Resolve,
    Timeout,
    Interrupted,
    BadReply,
    BadUrl,
    Tls,
    Redirects,
    OtherSite,  // a redirect to another host, another port or from https to http
    ErrorStatus,
    Other
};

// The failure as the log and the windows show it: a short Chinese sentence, then the host
// and port in parentheses ("无法连接服务器(example.com:80)"); the port is left out when the
// URL names none that is usable. ErrorStatus names the status; OtherSite names the host the
// redirect led to ("网站跳转到其他地址(evil.cn:80)，已拒绝"). Never a body, a header or
// libcurl's own English words.
std::string failureText(HttpFailure failure, std::string_view host, int port, long status = 0);

// The user agent: the rest of the caller's "User-Agent:" line (name without regard to
// case), trimmed; else kDefaultUserAgent.
std::string userAgentOf(std::string_view extraHeaders);

// The header block: the caller's lines, then "Accept: */*", "Referer: <url>",
// "Accept-Language: zh-cn" and "Content-Type: application/x-www-form-urlencoded", each
// only when its name with the colon (case-sensitive) is absent; joined by "\r\n", no
// trailing "\r\n".
std::string headerBlock(std::string_view extraHeaders, std::string_view url);

// False when a header line built from these would carry a CR or LF inside a value: the
// caller's lines are split at "\r\n" only, and the URL goes into "Referer:" whole.
bool headersAreSafe(std::string_view extraHeaders, std::string_view url);

// The lines of a header block as libcurl takes them, empty lines left out. A caller's agent
// line stays in its place (libcurl then leaves out its own, which it puts right after Host).
std::vector<std::string> headerLines(std::string_view block);

}  // namespace brennix
