/*
 * Splits a URL into scheme, host, port and path, checks host text and redirect targets, and builds
 * the header lines and failure sentences a request uses. splitUrl calls isHostAndPort to zero the
 * port of any unusable host part, and sameSite compares two splitUrl results. requestUrl rebuilds
 * the address with an explicit port. userAgentOf, headerBlock, headersAreSafe and headerLines all
 * read the caller's extra headers as lines split at "\r\n".
 */
#include "sites/HttpRequestParts.h"

#include "core/Text.h"

#include <algorithm>
#include <cctype>

namespace brennix {
namespace {

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A port text of 1 to 5 digits naming 1..65535, else 0.
int portNumber(std::string_view text) {
    // Five digits at most keeps the value below 100000, so the int cannot overflow; leading zeros
    // pass ("08080" is 8080), while "0" yields 0, the same as invalid.
    if (text.empty() || text.size() > 5) return 0;
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

bool isAgentLine(std::string_view line) {
    constexpr std::string_view name = "user-agent:";
    return line.size() >= name.size() && equalsIgnoreCase(line.substr(0, name.size()), name);
}

}  // namespace

UrlParts splitUrl(std::string_view url) {
    // Lower-casing ASCII keeps every position, so the path can be taken from the URL as given.
    std::string lower = lowerAscii(url);
    UrlParts parts;
    // With no recognised scheme the whole text is host part and the URL counts as http.
    std::size_t prefix = 0;
    if (startsWith(lower, "https://")) {
        parts.https = true;
        prefix = 8;
    } else if (startsWith(lower, "http://")) {
        prefix = 7;
    }
    // The host part ends at the path or, for a URL such as "host?x=1", at the query.
    std::size_t end = lower.find_first_of("/?", prefix);
    if (end == std::string::npos) end = lower.size();
    std::string hostAndPort = lower.substr(prefix, end - prefix);
    // The host stops at the first ':' but the port is read after the last one; for "a:1:2" that
    // gives port 2, which isHostAndPort then rejects, leaving 0.
    parts.host = hostAndPort.substr(0, hostAndPort.find(':'));
    std::size_t colon = hostAndPort.rfind(':');
    parts.port = colon == std::string::npos
                     ? (parts.https ? 443 : 80)
                     : portNumber(std::string_view(hostAndPort).substr(colon + 1));
    if (!isHostAndPort(hostAndPort)) parts.port = 0;
    parts.path = std::string(url.substr(end));
    if (parts.path.empty() || parts.path.front() != '/') parts.path.insert(0, "/");
    return parts;
}

bool isHostAndPort(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view host = text.substr(0, colon);
    auto hostChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_';
    };
    if (host.empty() || host.size() > 253 || !std::all_of(host.begin(), host.end(), hostChar))
        return false;
    return colon == std::string_view::npos || portNumber(text.substr(colon + 1)) != 0;
}

bool sameSite(const UrlParts& from, const UrlParts& to) {
    // Hosts compare exactly, which works because splitUrl has lower-cased both. Example: http port
    // 80 to https 443 passes, http 8080 to https 8443 does not.
    if (from.host != to.host || to.port == 0) return false;
    if (from.https && !to.https) return false;  // never down to plain http
    if (from.port == to.port) return true;
    return !from.https && to.https && from.port == 80 && to.port == 443;
}

std::string UrlParts::requestUrl() const {
    static const char* hex = "0123456789ABCDEF";
    // The port is always written, even when it is the default.
    std::string out = (https ? "https://" : "http://") + host + ":" + std::to_string(port);
    for (unsigned char c : path) {
        // Each byte up to the space and from DEL up becomes %XX, e.g. a blank becomes "%20"; a '%'
        // already in the path passes unchanged.
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string failureText(HttpFailure failure, std::string_view host, int port, long status) {
    std::string sentence = "网络请求失败";
    switch (failure) {
        case HttpFailure::Connect:
            sentence = "无法连接服务器";
            break;
        case HttpFailure::Resolve:
            sentence = "找不到服务器，请检查网址";
            break;
        case HttpFailure::Timeout:
            sentence = "服务器响应超时";
            break;
        case HttpFailure::Interrupted:
            sentence = "连接中断";
            break;
        case HttpFailure::BadReply:
            sentence = "服务器的回答无法识别";
            break;
        case HttpFailure::BadUrl:
            sentence = "网址无效";
            break;
        case HttpFailure::Tls:
            sentence = "安全连接失败，服务器证书无法验证";
            break;
        case HttpFailure::Redirects:
            sentence = "网页跳转次数过多";
            break;
        case HttpFailure::OtherSite:
            sentence = "网站跳转到其他地址";
            break;
        case HttpFailure::ErrorStatus:
            sentence = "服务器返回错误 " + std::to_string(status);
            break;
        case HttpFailure::Other:
            break;
    }
    // A port of 0 or less is left out, as for a URL splitUrl found unusable.
    std::string where(host);
    if (port > 0) where += ":" + std::to_string(port);
    return sentence + "(" + where + ")" + (failure == HttpFailure::OtherSite ? "，已拒绝" : "");
}

std::string userAgentOf(std::string_view extraHeaders) {
    for (const std::string& line : splitText(extraHeaders, "\r\n")) {
        std::string start = trimmed(line);
        // 11 is the length of "user-agent:"; the first matching line wins, and each line is
        // trimmed before its name is checked.
        if (isAgentLine(start)) return trimmed(std::string_view(start).substr(11));
    }
    return kDefaultUserAgent;
}

std::string headerBlock(std::string_view extraHeaders, std::string_view url) {
    std::string block(extraHeaders);
    auto addMissing = [&](std::string_view name, std::string_view value) {
        if (block.find(name) != std::string::npos) return;
        // A separator goes in only between lines, so an added line never leaves a trailing "\r\n".
        if (!block.empty() && !block.ends_with("\r\n")) block += "\r\n";
        block.append(name).append(" ").append(value);
    };
    addMissing("Accept:", "*/*");
    addMissing("Referer:", url);
    addMissing("Accept-Language:", "zh-cn");
    addMissing("Content-Type:", "application/x-www-form-urlencoded");
    return block;
}

bool headersAreSafe(std::string_view extraHeaders, std::string_view url) {
    auto hasBreak = [](std::string_view text) {
        return text.find_first_of("\r\n") != std::string_view::npos;
    };
    if (hasBreak(url)) return false;
    // A lone CR or LF survives the split at "\r\n" and would start a new header line, so any line
    // holding one refuses the request.
    for (const std::string& line : splitText(extraHeaders, "\r\n"))
        if (hasBreak(line)) return false;
    return true;
}

std::vector<std::string> headerLines(std::string_view block) {
    std::vector<std::string> lines;
    for (const std::string& line : splitText(block, "\r\n"))
        if (!trimmed(line).empty()) lines.push_back(line);
    return lines;
}

}  // namespace brennix
