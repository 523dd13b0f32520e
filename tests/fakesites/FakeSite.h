#pragma once
// A fake game site on 127.0.0.1 for the tests: a cpp-httplib server on its own thread that
// answers the pages a test registers and records every request it receives.

#include "core/Text.h"

#include <httplib.h>

#include <chrono>
#include <map>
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
    std::string body;    // raw bytes
    std::string header(const std::string& name) const {
        for (const auto& [key, value] : headers)
            if (equalsIgnoreCase(key, name)) return value;
        return {};
    }
};

class FakeSite {
  public:
    FakeSite() {
        m_server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            SentRequest sent{req.method, req.target, req.path, {}, req.body};
            for (const auto& [key, value] : req.headers) sent.headers.emplace(key, value);
            std::lock_guard lock(m_mutex);
            m_requests.push_back(std::move(sent));
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Stopping a server that has not entered its loop would leave the loop running.
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeSite() {
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }
    FakeSite(const FakeSite&) = delete;
    FakeSite& operator=(const FakeSite&) = delete;

    // "127.0.0.1:PORT", the SiteHost of this fake.
    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }
    int port() const { return m_port; }
    httplib::Server& server() { return m_server; }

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

  private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<SentRequest> m_requests;
};

}  // namespace brennix::test
