#include "sites/HttpSession.h"

#include "sites/HttpRequestParts.h"

#include <algorithm>
#include <cstdlib>
#include <curl/curl.h>
#include <mutex>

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

// Which schemes a redirect may lead to: by default http and https; with keepHttps an https
// request never falls back to plain http, where anyone on the way could answer for it.
void setRedirectPolicy(CURL* e, const UrlParts& parts, const HttpLimits& limits) {
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                     limits.keepHttps && parts.https ? "https" : "http,https");
}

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
    setRedirectPolicy(e, parts, limits);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects);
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

// Runs the transfer and fills status and error (the reason names the host, never the
// body or a header value).
void perform(Transfer& t, const UrlParts& parts, HttpResponse& response,
             curl_off_t bodyBytes) {
    CURLcode code = curl_easy_perform(t.easy);
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.sent = wholeRequestSent(t.easy, bodyBytes);
    if (code == CURLE_OK) return;
    response.error = !t.stopReason.empty()
                         ? t.stopReason + "(" + parts.host + ":" + std::to_string(parts.port) + ")"
                         : failureText(failureOf(code), parts.host, parts.port, response.status);
    response.body.clear();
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
    perform(t, parts, response, static_cast<curl_off_t>(method == HttpMethod::Get ? 0 : body.size()));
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
    perform(t, parts, response, 0);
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
