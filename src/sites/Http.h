#pragma once
// The one request operation every site, outside page and the updater goes through, as an
// interface: HttpSession is the real one, a test may hand recorded pages instead.

#include <cstddef>
#include <cstdint>
#include <string>

namespace brennix {

// The real pages are 10 to 60 KB; a page beyond this is no page of the site, the partner
// site or the update server, and its request fails.
inline constexpr std::size_t kMaxPageBytes = 2u << 20;
// The reason a request gives when its page was larger than its limit.
inline constexpr const char* kPageTooLarge = "页面过大";

enum class HttpMethod : int { Get = 0, Post = 1, Head = 2 };

struct HttpResponse {
    std::string body;   // the raw body bytes, whatever the status; empty on failure
    long status = 0;    // 0 when no answer came
    std::string error;  // why the request failed (for a log line); empty when it was made
    // The whole request went out (connected, headers and body sent), whether or not an
    // answer came: a bet sent this way may have been taken by the site.
    bool sent = false;
    bool failed() const { return !error.empty(); }
};

class Http {
  public:
    virtual ~Http() = default;
    // Blocks until the whole body is in or a time-out ends the request. `body` is sent
    // with POST and HEAD; `extraHeaders` are lines joined by "\r\n".
    virtual HttpResponse request(const std::string& url, HttpMethod method,
                                 const std::string& body = {},
                                 const std::string& extraHeaders = {}) = 0;
};

}  // namespace brennix
