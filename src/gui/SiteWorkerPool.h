#pragma once
// The window's SiteWorkers: every site job (captcha, login, history page, poll, bet) runs
// on a worker thread of its own with its own request session; the step it returns comes
// back to the window's thread through a queued call. The round cycle lets only one poll
// run at a time. Closing the window waits for the workers still running.

#include "engine/SiteJobs.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace brennix::gui {

class SiteWorkerPool : public QObject, public SiteWorkers {
    Q_OBJECT
  public:
    // Makes the request session of one job (HttpSession unless a test sets another).
    using HttpFactory = std::function<std::unique_ptr<Http>()>;

    explicit SiteWorkerPool(QObject* parent = nullptr);
    ~SiteWorkerPool() override;

    void setHttpFactory(HttpFactory factory) { m_httpFactory = std::move(factory); }
    void run(SiteJob job) override;

    int runningJobs() const;
    bool pollRunning() const { return m_pollsRunning > 0; }
    // The login answers still on their way are dropped when they come (the user gave the
    // login up).
    void dropLoginAnswers() { ++m_loginSerial; }
    // The answers of every job started so far are dropped when they come (another game was
    // chosen: they belong to the game left).
    void dropAnswers() { ++m_generation; }
    // Blocks until no worker runs (their steps may still wait in the event queue).
    void waitForWorkers();

  private:
    HttpFactory m_httpFactory;
    std::vector<QPointer<QThread>> m_threads;
    int m_pollsRunning = 0;
    int m_loginSerial = 0;
    int m_generation = 0;
};

}  // namespace brennix::gui
