#pragma once
// A fake game site on 127.0.0.1 for the tests: a cpp-httplib server on its own thread that
// answers the pages a test registers and records every request it receives. Given a
// certificate and key (see TestCertificates.h) it serves https instead of http.

#include "core/Text.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brennix::test {

struct SentRequest {
    std::string method;
    std::string target;  // path with query, as sent
    std::string path;    // without query
    std::multimap<std::string, std::string> headers;
    std::string body;  // raw bytes
    std::string header(const std::string& name) const {
        for (const auto& [key, value] : headers)
            if (equalsIgnoreCase(key, name)) return value;
        return {};
    }
};

// What a fault rule does to one request.
enum class FakeFault {
    None,
    ErrorPage,  // an error status (the rule's status) with an HTML body, nothing handled
    Drop,       // handled as usual, then the answer breaks off before it is whole
};

struct FakeFaultAnswer {
    FakeFault fault = FakeFault::None;
    int status = 503;
};

class FakeSite {
  public:
    FakeSite() : FakeSite(std::make_unique<httplib::Server>(), false) {}
    // An https site with the PEM certificate (chain) and key files given.
    FakeSite(const std::string& certFile, const std::string& keyFile)
        : FakeSite(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()), true) {}
    ~FakeSite() {
        {
            std::lock_guard lock(m_faultMutex);
            m_closing = true;
        }
        m_released.notify_all();
        m_server->stop();
        if (m_thread.joinable()) m_thread.join();
    }
    FakeSite(const FakeSite&) = delete;
    FakeSite& operator=(const FakeSite&) = delete;

    // "127.0.0.1:PORT", the SiteHost of this fake.
    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path, or "https://..." for a TLS fake.
    std::string url(const std::string& path) const {
        return (m_tls ? "https://" : "http://") + host() + path;
    }
    httplib::Server& server() { return *m_server; }

    // Serves `utf8Page` as GBK bytes (the sites' pages are GBK).
    static void sendGbk(httplib::Response& res, const std::string& utf8Page) {
        res.set_content(utf8ToGbk(utf8Page), "text/html; charset=gbk");
    }

    std::vector<SentRequest> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Requests to one path (without query), in order.
    std::vector<SentRequest> requestsTo(const std::string& path) const {
        std::vector<SentRequest> out;
        for (auto& r : requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    void clearRequests() {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
    }

    // Faults for the tests of a site that goes away. The next `count` requests, whatever
    // their path, get a 503 with an empty body (a site down behind its front server).
    void failRequests(int count) {
        std::lock_guard lock(m_faultMutex);
        m_failing = count;
    }
    // The next `count` requests to `path` get no answer for `silence` (or until the fake
    // closes), then an empty 503: longer than the client's time-out, it never sees one.
    void stallRequests(const std::string& path, int count,
                       std::chrono::milliseconds silence = std::chrono::seconds(5)) {
        std::lock_guard lock(m_faultMutex);
        m_stallPath = path;
        m_stalling = count;
        m_silence = silence;
    }
    // A page a broken site, a changed layout or anyone on the way could send: requests
    // `skip` + 1 to `skip` + `count` with `method` to `path` (without query) get `bytes`
    // instead of the site's answer.
    void serveHostile(const std::string& method, const std::string& path, std::string bytes,
                      int skip = 0, int count = 1) {
        std::lock_guard lock(m_faultMutex);
        m_hostile = {method, path, std::move(bytes), skip, count};
    }
    int hostileServed() const {
        std::lock_guard lock(m_faultMutex);
        return m_hostileServed;
    }
    // A rule asked for every request before it is handled (empty: none). A dropped
    // request's page is handled, so a bet it carries is taken without an answer.
    using FaultRule = std::function<FakeFaultAnswer(const httplib::Request&)>;
    void setFaultRule(FaultRule rule) {
        std::lock_guard lock(m_faultMutex);
        m_rule = std::move(rule);
    }

    // Called while a request is handled (from a page handler or a game hook such as
    // FakeGame::onBet): its answer is held back for `silence` (or until released or the
    // fake closes), then breaks off. A bet taken this way is a stalled answer.
    static void stallCurrentAnswer(std::chrono::milliseconds silence) { t_stall = silence; }
    // Ends the silence of every answer held back now (each then breaks off).
    void releaseStalledAnswers() {
        {
            std::lock_guard lock(m_faultMutex);
            ++m_releases;
        }
        m_released.notify_all();
    }

    // Changes every answer before it leaves: a test puts what a site might send (an escape
    // sequence in a balance, a line break in a cell) into the fake's own pages.
    using AnswerFilter = std::function<void(const httplib::Request&, httplib::Response&)>;
    void setAnswerFilter(AnswerFilter filter) {
        std::lock_guard lock(m_faultMutex);
        m_filter = std::move(filter);
    }

    // Requests that met a fault so far (answered or not).
    int faultsServed() const {
        std::lock_guard lock(m_faultMutex);
        return m_faults;
    }

  private:
    FakeSite(std::unique_ptr<httplib::Server> server, bool tls)
        : m_server(std::move(server)), m_tls(tls) {
        // Recorded before the answer is written (the logger runs after it), so a test that
        // has its answer always finds the request.
        m_server->set_pre_routing_handler(
            [this](const httplib::Request& req, httplib::Response& res) {
                t_drop = false;
                t_stall = std::chrono::milliseconds(0);
                if (hostile(req, res)) return httplib::Server::HandlerResponse::Handled;
                const FakeFaultAnswer ruled = ruleFor(req);
                if (ruled.fault == FakeFault::ErrorPage) {
                    res.status = ruled.status;
                    res.set_content("<html><body><h1>" + std::to_string(ruled.status) +
                                        " Bad Gateway</h1></body></html>",
                                    "text/html");
                    return httplib::Server::HandlerResponse::Handled;
                }
                t_drop = ruled.fault == FakeFault::Drop;
                if (!fault(req)) return httplib::Server::HandlerResponse::Unhandled;
                res.status = 503;
                return httplib::Server::HandlerResponse::Handled;
            });
        m_server->set_post_routing_handler([this](const httplib::Request& req,
                                                  httplib::Response& res) {
            if (const AnswerFilter filter = answerFilter()) {
                filter(req, res);
                fitLength(res);
            }
            holdBack(t_stall);  // nothing goes out meanwhile
            if (t_drop || t_stall.count() > 0) breakOff(res);
            SentRequest sent{req.method, req.target, req.path, {}, req.body};
            for (const auto& [key, value] : req.headers) sent.headers.emplace(key, value);
            std::lock_guard lock(m_mutex);
            m_requests.push_back(std::move(sent));
        });
        m_server->set_tcp_nodelay(true);  // no delayed-ACK stall between TLS records
        m_port = m_server->bind_to_any_port("127.0.0.1");
        if (m_port <= 0) return;  // no port (or an unusable certificate): requests fail
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // Debian's cpp-httplib 0.11 has no wait_until_ready; stop() only ends a running loop.
        while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    bool hostile(const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m_faultMutex);
        if (m_hostile.count <= 0 || req.method != m_hostile.method || req.path != m_hostile.path)
            return false;
        if (m_hostile.skip > 0) {
            --m_hostile.skip;
            return false;
        }
        --m_hostile.count;
        ++m_hostileServed;
        res.set_content(m_hostile.bytes, "text/html");
        return true;
    }

    AnswerFilter answerFilter() const {
        std::lock_guard lock(m_faultMutex);
        return m_filter;
    }

    FakeFaultAnswer ruleFor(const httplib::Request& req) {
        FaultRule rule;
        {
            std::lock_guard lock(m_faultMutex);
            rule = m_rule;
        }
        FakeFaultAnswer answer = rule ? rule(req) : FakeFaultAnswer{};
        if (answer.fault != FakeFault::None) {
            std::lock_guard lock(m_faultMutex);
            ++m_faults;
        }
        return answer;
    }

    // The length the server worked out before a filter changed the body (an answer is not
    // compressed for these clients, so the body is what goes out).
    static void fitLength(httplib::Response& res) {
        if (!res.has_header("Content-Length")) return;
        res.headers.erase("Content-Length");
        res.set_header("Content-Length", std::to_string(res.body.size()));
    }

    // The answer breaks off before it is whole: a chunked answer whose first chunk has no
    // size, which the client takes as a connection that failed while reading.
    static void breakOff(httplib::Response& res) {
        res.set_header("Transfer-Encoding", "chunked");
        res.body = "zz\r\n" + res.body;
    }

    // The faults of the request this server thread is handling: a drop decided before
    // routing, a stall asked for by its handler.
    static inline thread_local bool t_drop = false;
    static inline thread_local std::chrono::milliseconds t_stall{0};

    void holdBack(std::chrono::milliseconds silence) {
        if (silence.count() <= 0) return;
        std::unique_lock lock(m_faultMutex);
        const int releases = m_releases;
        m_released.wait_for(lock, silence,
                            [this, releases] { return m_closing || m_releases != releases; });
    }

    // True when the request meets a fault (a stall has waited when this returns).
    bool fault(const httplib::Request& req) {
        std::unique_lock lock(m_faultMutex);
        if (m_failing > 0) {
            --m_failing;
            ++m_faults;
            return true;
        }
        if (m_stalling <= 0 || req.path != m_stallPath) return false;
        --m_stalling;
        ++m_faults;
        m_released.wait_for(lock, m_silence, [this] { return m_closing; });
        return true;
    }

    std::unique_ptr<httplib::Server> m_server;
    bool m_tls = false;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<SentRequest> m_requests;
    mutable std::mutex m_faultMutex;
    std::condition_variable m_released;
    bool m_closing = false;
    int m_releases = 0;
    int m_failing = 0;
    int m_stalling = 0;
    int m_faults = 0;
    struct Hostile {
        std::string method, path, bytes;
        int skip = 0;
        int count = 0;
    } m_hostile;
    int m_hostileServed = 0;
    std::string m_stallPath;
    FaultRule m_rule;
    AnswerFilter m_filter;
    std::chrono::milliseconds m_silence{0};
};

}  // namespace brennix::test
