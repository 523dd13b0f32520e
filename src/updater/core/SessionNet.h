#pragma once
// The updater's network over the shared HTTP session, with time-outs that end a stalled
// transfer instead of leaving the window waiting, pages of a bounded size, and no redirect
// from an https update server to plain http.

#include "sites/HttpSession.h"
#include "updater/core/UpdateNet.h"

namespace brennix::updater {

// The version page, a signature and a table are small; a larger answer is no such page.
inline constexpr std::size_t kMaxPageBytes = 4u << 20;

class SessionNet final : public UpdateNet {
  public:
    SessionNet();
    SessionNet(HttpLimits pages, HttpLimits downloads);
    // The limits Quillet uses: a stalled transfer ends after a few seconds.
    static HttpLimits pageLimits();
    static HttpLimits downloadLimits();

    HttpResponse get(const std::string& url) override;
    HttpResponse download(const std::string& url, const Sink& sink,
                          const Progress& progress) override;

  private:
    HttpSession m_pages;      // version page, tables, signatures: small and quick
    HttpSession m_downloads;  // program files: longer in all, but never stalled
};

}  // namespace brennix::updater
