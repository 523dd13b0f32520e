#pragma once
// What an update run tells its host (the window, a test) while it runs.

#include <cstdint>
#include <string>

namespace brennix::updater {

class UpdateObserver {
  public:
    virtual ~UpdateObserver() = default;
    // A finished log line (ends in "\r\n"). While a download runs, the next line is its
    // last one and replaces its progress line.
    virtual void append(const std::string& text) = 0;
    // The download of the program file shown as `label` begins.
    virtual void downloadStarted(const std::string& label) = 0;
    // Bytes of the running download so far and its total (0 while unknown).
    virtual void downloadProgress(std::uint64_t done, std::uint64_t total) = 0;
    // True once the host wants the run to end early (a running download stops).
    virtual bool cancelled() const { return false; }
};

}  // namespace brennix::updater
