#pragma once
// HttpSession: the request operation on libcurl. One cookie store serves the whole process
// and every thread (a curl share handle); TLS is always verified (BRENNIX_CA_FILE may name
// the authorities to trust); connect and low-speed time-outs bound every request.
// Redirects are followed one hop at a time, only within the site and never down from https
// to http, and a form is never sent again (see followRedirects); anything else ends the
// request with "网站跳转到其他地址(HOST)，已拒绝" before a byte goes there.

#include "sites/Http.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace brennix {

struct HttpLimits {
    long connectTimeoutMs = 10000;  // connecting to the host
    long lowSpeedSeconds = 15;      // less than one byte a second for this long ends it
    long totalTimeoutMs = 60000;    // the whole transfer, its redirects included
    long maxRedirects = 10;
    std::size_t maxBodyBytes = kMaxPageBytes;  // a larger page ends the request
};

class HttpSession final : public Http {
  public:
    explicit HttpSession(HttpLimits limits = {});

    HttpResponse request(const std::string& url, HttpMethod method, const std::string& body = {},
                         const std::string& extraHeaders = {}) override;

    // A GET whose body goes piece by piece to `sink` (false stops the transfer) while
    // `progress` learns the bytes so far and the total (0 while unknown). The response's
    // body stays empty.
    using Sink = std::function<bool(const char* data, std::size_t size)>;
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
    // An error status fails the download (the sink never sees an error page).
    HttpResponse download(const std::string& url, const Sink& sink, const Progress& progress);

    // Empties the process-wide cookie store, so that a test starts without a session.
    static void forgetCookies();

  private:
    HttpLimits m_limits;
};

}  // namespace brennix
