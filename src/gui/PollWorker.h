#pragma once
// The host side of "时钟1": each poll runs on a worker thread with only its inputs copied
// in; the step that applies its results runs back on the window's thread (queued), and the
// round cycle hears that the poll has finished only then.

#include "core/RoundCycle.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>

namespace brennix::gui {

class PollWorker : public QObject, public PollSource {
    Q_OBJECT
  public:
    // Runs on the worker; gives the step to run on the window's thread (may be empty).
    using Work = std::function<std::function<void()>()>;

    explicit PollWorker(QObject* parent = nullptr) : QObject(parent) {}
    ~PollWorker() override;

    // The site adapter's poll; without one a poll does nothing.
    void setWork(Work work) { m_work = std::move(work); }
    void startPoll(std::function<void()> finished) override;
    bool running() const { return m_thread != nullptr; }

  private:
    Work m_work;
    QPointer<QThread> m_thread;
};

}  // namespace brennix::gui
