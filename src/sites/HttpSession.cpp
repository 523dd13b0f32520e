#include "sites/HttpSession.h"

#include "core/Text.h"
#include "sites/HttpRequestParts.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <curl/curl.h>
#include <mutex>
#include <optional>

namespace brennix {
namespace {

// libcurl's global state and the one cookie store of the process. Built on first use and
// never torn down, so that no request can outlive it at exit.
struct CurlShared {
    CURLSH* share = nullptr;
    std::mutex locks[CURL_LOCK_DATA_LAST];

    CurlShared() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &CurlShared::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &CurlShared::unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);  // resumed TLS
    }
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<CurlShared*>(self)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<CurlShared*>(self)->locks[data].unlock();
    }
};

CurlShared& shared() {
    static CurlShared* instance = new CurlShared;
    return *instance;
}

// One easy handle with its header list; every request makes its own.
struct Transfer {
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string stopReason;  // set by a callback that ends the transfer on purpose
    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

void setCommonOptions(Transfer& t, const UrlParts& parts, const std::string& url,
                      const std::string& extraHeaders, const HttpLimits& limits) {
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, parts.requestUrl().c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SHARE, shared().share);
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // followRedirects decides each hop
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* caFile = std::getenv("BRENNIX_CA_FILE"); caFile && *caFile) {
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile);
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(e, CURLOPT_USERAGENT, userAgentOf(extraHeaders).c_str());
    for (const std::string& line : headerLines(headerBlock(extraHeaders, url)))
        t.headers = curl_slist_append(t.headers, line.c_str());
    t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
}

void setMethod(CURL* e, HttpMethod method, const std::string& body) {
    switch (method) {
        case HttpMethod::Post:
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.data());
            break;
        case HttpMethod::Head:
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
            if (!body.empty()) {  // the request line stays HEAD, the body goes along
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(body.size()));
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.data());
            }
            break;
        default:
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
}

HttpFailure failureOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return HttpFailure::Connect;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure::Resolve;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::Timeout;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return HttpFailure::Interrupted;
        // An answer that is no HTTP (libcurl calls it HTTP/0.9) or a redirect to another
        // protocol.
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpFailure::BadReply;
        case CURLE_URL_MALFORMAT:
            return HttpFailure::BadUrl;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return HttpFailure::Tls;
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpFailure::Redirects;
        case CURLE_HTTP_RETURNED_ERROR:
            return HttpFailure::ErrorStatus;
        default:
            return HttpFailure::Other;
    }
}

// The request line and headers went out, and the body with them (libcurl counts what it
// wrote to the connection).
bool wholeRequestSent(CURL* e, curl_off_t bodyBytes) {
    long headerBytes = 0;
    curl_off_t uploaded = 0;
    curl_easy_getinfo(e, CURLINFO_REQUEST_SIZE, &headerBytes);
    curl_easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    return headerBytes > 0 && uploaded >= bodyBytes;
}

// Runs one hop of the transfer and fills status and error (the reason names the host, never
// the body or a header value); false when it failed.
bool perform(Transfer& t, const UrlParts& parts, HttpResponse& response) {
    CURLcode code = curl_easy_perform(t.easy);
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.status);
    if (code == CURLE_OK) return true;
    response.error = !t.stopReason.empty()
                         ? t.stopReason + "(" + parts.host + ":" + std::to_string(parts.port) + ")"
                         : failureText(failureOf(code), parts.host, parts.port, response.status);
    response.body.clear();
    return false;
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Where the answer redirects to (libcurl resolves the Location against the request's URL),
// or nothing when it is no redirect.
std::optional<std::string> redirectTarget(CURL* e, long status) {
    char* location = nullptr;
    if (!isRedirect(status) || curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
        !location || !*location)
        return std::nullopt;
    return std::string(location);
}

bool isWebUrl(std::string_view url) {
    auto startsWith = [url](std::string_view scheme) {
        return url.size() > scheme.size() && equalsIgnoreCase(url.substr(0, scheme.size()), scheme);
    };
    return startsWith("http://") || startsWith("https://");
}

// Why a redirect may not be followed, or nothing when it may. It is followed only with
// GET or HEAD: a POST answered 301, 302 or 303 goes on as a GET without its body (a login
// answered with its game page), while a 307 or 308 after a POST would send the body again.
// Only http and https, only within the site (sameSite).
std::optional<std::string> refusedRedirect(const UrlParts& from, std::string_view target,
                                           const UrlParts& to, HttpMethod method, long status) {
    const bool resends = method == HttpMethod::Post && (status == 307 || status == 308);
    if (isWebUrl(target) && sameSite(from, to) && !resends) return std::nullopt;
    return failureText(HttpFailure::OtherSite, to.host, to.port);
}

// Points the transfer at the next hop: a GET (a HEAD stays a HEAD) without a body, with
// the time that is left.
void aimAt(CURL* e, const UrlParts& next, HttpMethod method, std::chrono::milliseconds left) {
    curl_easy_setopt(e, CURLOPT_URL, next.requestUrl().c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    if (method == HttpMethod::Head) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
}

// The request and the redirects it may follow, one hop at a time, all within the request's
// time limit; only the last answer's body is the page. A refused redirect ends the request
// before anything is sent to where it leads.
void followRedirects(Transfer& t, UrlParts parts, HttpMethod method, curl_off_t bodyBytes,
                     const HttpLimits& limits, HttpResponse& response) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.totalTimeoutMs);
    for (long hop = 0;; ++hop) {
        response.body.clear();
        const bool done = perform(t, parts, response);
        if (hop == 0) response.sent = wholeRequestSent(t.easy, bodyBytes);
        const auto target = done ? redirectTarget(t.easy, response.status) : std::nullopt;
        if (!target) return;
        response.body.clear();
        const UrlParts next = splitUrl(*target);
        if (auto refused = refusedRedirect(parts, *target, next, method, response.status)) {
            response.error = *refused;
            return;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (hop == limits.maxRedirects || left.count() <= 0) {
            const bool tooMany = hop == limits.maxRedirects;
            response.error = failureText(tooMany ? HttpFailure::Redirects : HttpFailure::Timeout,
                                         parts.host, parts.port);
            return;
        }
        if (method != HttpMethod::Head) method = HttpMethod::Get;
        aimAt(t.easy, next, method, left);
        parts = next;
    }
}

struct BodyCollector {
    std::string* body;
    std::size_t limit;
    Transfer* transfer;
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* c = static_cast<BodyCollector*>(user);
    std::size_t bytes = size * count;
    if (c->body->size() + bytes > c->limit) {
        c->transfer->stopReason =
            std::string(kPageTooLarge) + "(超过" + std::to_string(c->limit) + "字节)";
        return 0;
    }
    c->body->append(data, bytes);
    return bytes;
}

struct DownloadState {
    const HttpSession::Sink* sink;
    const HttpSession::Progress* progress;
    Transfer* transfer;
};

std::size_t feedSink(char* data, std::size_t size, std::size_t count, void* user) {
    auto* d = static_cast<DownloadState*>(user);
    long status = 0;
    curl_easy_getinfo(d->transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    if (isRedirect(status)) return size * count;  // a redirect's page is never the file
    if ((*d->sink)(data, size * count)) return size * count;
    d->transfer->stopReason = "the download was stopped";
    return 0;
}

int reportProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
    auto* d = static_cast<DownloadState*>(user);
    if (*d->progress)
        (*d->progress)(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total));
    return 0;
}

HttpResponse badUrl(const UrlParts& parts) {
    return {{}, 0, failureText(HttpFailure::BadUrl, parts.host, 0)};
}

}  // namespace

// BRENNIX_HTTP_TIMEOUT_MS (100..600000), when set, shortens every time-out to that many
// milliseconds: a stalled answer then ends that soon (the tests' stalled bets).
static HttpLimits withTimeoutCap(HttpLimits limits) {
    const char* text = std::getenv("BRENNIX_HTTP_TIMEOUT_MS");
    if (!text || !*text) return limits;
    char* end = nullptr;
    const long cap = std::strtol(text, &end, 10);
    if (*end != '\0' || cap < 100 || cap > 600000) return limits;
    limits.connectTimeoutMs = std::min(limits.connectTimeoutMs, cap);
    limits.totalTimeoutMs = std::min(limits.totalTimeoutMs, cap);
    limits.lowSpeedSeconds = std::min(limits.lowSpeedSeconds, std::max(1L, cap / 1000));
    return limits;
}

HttpSession::HttpSession(HttpLimits limits) : m_limits(withTimeoutCap(limits)) { shared(); }

HttpResponse HttpSession::request(const std::string& url, HttpMethod method,
                                  const std::string& body, const std::string& extraHeaders) {
    UrlParts parts = splitUrl(url);
    if (parts.port == 0 || parts.host.empty()) return badUrl(parts);
    if (!headersAreSafe(extraHeaders, url))
        return {{}, 0, "HTTP request to " + parts.host + " refused: a header value holds a line break"};
    Transfer t;
    if (!t.easy) return {{}, 0, failureText(HttpFailure::Other, parts.host, parts.port)};
    HttpResponse response;
    setCommonOptions(t, parts, url, extraHeaders, m_limits);
    setMethod(t.easy, method, body);
    BodyCollector collector{&response.body, m_limits.maxBodyBytes, &t};
    curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &collector);
    followRedirects(t, parts, method,
                    static_cast<curl_off_t>(method == HttpMethod::Get ? 0 : body.size()),
                    m_limits, response);
    return response;
}

HttpResponse HttpSession::download(const std::string& url, const Sink& sink,
                                   const Progress& progress) {
    UrlParts parts = splitUrl(url);
    if (parts.port == 0 || parts.host.empty()) return badUrl(parts);
    Transfer t;
    if (!t.easy) return {{}, 0, failureText(HttpFailure::Other, parts.host, parts.port)};
    HttpResponse response;
    setCommonOptions(t, parts, url, {}, m_limits);
    setMethod(t.easy, HttpMethod::Get, {});
    // An error page must never reach the sink as if it were the file.
    curl_easy_setopt(t.easy, CURLOPT_FAILONERROR, 1L);
    DownloadState state{&sink, &progress, &t};
    curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &feedSink);
    curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(t.easy, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    curl_easy_setopt(t.easy, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(t.easy, CURLOPT_NOPROGRESS, 0L);
    followRedirects(t, parts, HttpMethod::Get, 0, m_limits, response);
    return response;
}

void HttpSession::forgetCookies() {
    Transfer t;
    if (!t.easy) return;
    curl_easy_setopt(t.easy, CURLOPT_SHARE, shared().share);
    curl_easy_setopt(t.easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(t.easy, CURLOPT_COOKIELIST, "ALL");
}

}  // namespace brennix
