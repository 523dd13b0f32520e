#pragma once
// What the updater asks of the network: plain GETs for the version page, the tables and
// the signatures, and downloads with progress for the program files. SessionNet is the real
// one over HttpSession; a test may answer from memory.

#include "sites/Http.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace brennix::updater {

class UpdateNet {
  public:
    // Receives the body piece by piece; false stops the transfer.
    using Sink = std::function<bool(const char* data, std::size_t size)>;
    // Bytes done so far and the total (0 while unknown).
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

    virtual ~UpdateNet() = default;
    virtual HttpResponse get(const std::string& url) = 0;
    // An error status fails the download; the sink never sees an error page.
    virtual HttpResponse download(const std::string& url, const Sink& sink,
                                  const Progress& progress) = 0;
};

// True when the request was made and the server answered with a 2xx status.
inline bool answered(const HttpResponse& response) {
    return !response.failed() && response.status >= 200 && response.status < 300;
}

}  // namespace brennix::updater
