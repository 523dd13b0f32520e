/*
 * Gives the updater its network through two HttpSession objects with separate limits: get goes
 * through the page session and download through the download session. A program download therefore
 * never inherits the 20 s total of a page request, and a page never gets ten minutes.
 */
#include "updater/core/SessionNet.h"

namespace brennix::updater {

HttpLimits SessionNet::pageLimits() {
    HttpLimits limits;
    limits.connectTimeoutMs = 5000;
    limits.lowSpeedSeconds = 10;
    limits.totalTimeoutMs = 20000;
    // 4u << 20 is 4 MiB. The download limits set no body cap here and leave maxBodyBytes as
    // HttpLimits has it.
    limits.maxBodyBytes = kMaxPageBytes;
    return limits;
}

HttpLimits SessionNet::downloadLimits() {
    HttpLimits limits;
    limits.connectTimeoutMs = 5000;
    limits.lowSpeedSeconds = 15;     // a stalled download ends after 15 s
    limits.totalTimeoutMs = 600000;  // a slow but moving one may take ten minutes
    return limits;
}

// The default constructor passes the two static limit sets; the two-argument constructor accepts
// any other pair.
SessionNet::SessionNet() : SessionNet(pageLimits(), downloadLimits()) {}

SessionNet::SessionNet(HttpLimits pages, HttpLimits downloads)
    : m_pages(pages), m_downloads(downloads) {}

HttpResponse SessionNet::get(const std::string& url) {
    return m_pages.request(url, HttpMethod::Get);
}

HttpResponse SessionNet::download(const std::string& url, const Sink& sink,
                                  const Progress& progress) {
    return m_downloads.download(url, sink, progress);
}

}  // namespace brennix::updater
