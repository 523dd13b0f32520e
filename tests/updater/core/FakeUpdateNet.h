#pragma once
// An update server in memory for the update-core tests: answers by URL, records every URL
// asked for, and can cut a download short.

#include "updater/core/UpdateNet.h"
#include "updater/core/UpdateObserver.h"

#include <map>
#include <string>
#include <vector>

namespace brennix::test {

class FakeUpdateNet : public updater::UpdateNet {
  public:
    // Serves `body` at `url` with status 200.
    void serve(const std::string& url, const std::string& body) { m_pages[url] = {body, 200, {}}; }
    void serve(const std::string& url, HttpResponse response) { m_pages[url] = response; }
    // A download of `url` that delivers half its bytes, then fails as a broken connection.
    void breakHalfway(const std::string& url) { m_broken[url] = true; }
    // A download of `url` that never ends: bytes keep coming until the sink stops them (or,
    // should it never, a gigabyte has passed).
    void serveEndless(const std::string& url) {
        serve(url, "");
        m_endless[url] = true;
    }

    HttpResponse get(const std::string& url) override {
        m_asked.push_back(url);
        auto it = m_pages.find(url);
        if (it == m_pages.end()) return {{}, 404, {}};
        return it->second;
    }

    HttpResponse download(const std::string& url, const Sink& sink,
                          const Progress& progress) override {
        m_asked.push_back(url);
        auto it = m_pages.find(url);
        if (it == m_pages.end()) return {{}, 404, "The requested URL returned error: 404"};
        if (m_endless.count(url)) return endless(sink, progress);
        const std::string& body = it->second.body;
        const std::size_t end = m_broken.count(url) ? body.size() / 2 : body.size();
        progress(0, 0);  // as a transfer starts, before the length is known
        // Three pieces, each followed by a progress report.
        const std::size_t step = body.size() / 3 + 1;
        for (std::size_t at = 0; at < end; at += step) {
            const std::size_t size = std::min(step, end - at);
            if (!sink(body.data() + at, size)) return {{}, 200, "Failed writing received data"};
            progress(at + size, body.size());
        }
        if (end < body.size()) return {{}, 200, "transfer closed with outstanding read data"};
        return {{}, 200, {}};
    }

    const std::vector<std::string>& asked() const { return m_asked; }

  private:
    static HttpResponse endless(const Sink& sink, const Progress& progress) {
        const std::string piece(64 * 1024, 'x');
        std::uint64_t done = 0;
        while (done < (1ull << 30)) {
            if (!sink(piece.data(), piece.size())) return {{}, 200, "Failed writing received data"};
            done += piece.size();
            progress(done, 0);
        }
        return {{}, 200, {}};
    }

    std::map<std::string, HttpResponse> m_pages;
    std::map<std::string, bool> m_broken, m_endless;
    std::vector<std::string> m_asked;
};

// Records what a run tells its host.
class RecordingObserver : public updater::UpdateObserver {
  public:
    void append(const std::string& text) override {
        log += text;
        events.push_back("append " + text);
    }
    void downloadStarted(const std::string& label) override { events.push_back("start " + label); }
    void downloadProgress(std::uint64_t done, std::uint64_t total) override {
        lastDone = done;
        lastTotal = total;
        ++progressReports;
        if (cancelAfterProgress) cancel = true;
    }
    bool cancelled() const override { return cancel; }

    std::string log;
    std::vector<std::string> events;
    std::uint64_t lastDone = 0, lastTotal = 0;
    int progressReports = 0;
    bool cancel = false;
    bool cancelAfterProgress = false;
};

}  // namespace brennix::test
