#pragma once
// SiteWorkers for a host without threads (the CLI, tests): jobs wait in a queue and run in
// the order they came, each followed at once by its step, all on the caller's thread.

#include "engine/SiteJobs.h"

#include <deque>
#include <utility>

namespace brennix {

class SiteJobQueue final : public SiteWorkers {
  public:
    void run(SiteJob job) override { m_jobs.push_back(std::move(job)); }

    bool empty() const { return m_jobs.empty(); }
    std::size_t size() const { return m_jobs.size(); }
    const SiteJob& front() const { return m_jobs.front(); }

    // Runs the oldest job and its step; false when none waits.
    bool runNext(Http& http) {
        if (m_jobs.empty()) return false;
        SiteJob job = std::move(m_jobs.front());
        m_jobs.pop_front();
        std::function<void()> step = job.work ? job.work(http) : std::function<void()>();
        if (step) step();
        return true;
    }
    // Runs jobs until none waits, including those the steps start.
    void runAll(Http& http) {
        while (runNext(http)) {
        }
    }

  private:
    std::deque<SiteJob> m_jobs;
};

}  // namespace brennix
