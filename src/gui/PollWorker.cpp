/*
 * Runs one poll's work on its own QThread, then applies the result on this object's thread through
 * a queued call. Only after that is m_thread cleared and finished called.
 */
#include "PollWorker.h"

namespace brennix::gui {

PollWorker::~PollWorker() {
    if (m_thread) m_thread->wait();
}

void PollWorker::startPoll(std::function<void()> finished) {
    Work work = m_work;
    m_thread = QThread::create([this, work, finished] {
        std::function<void()> apply = work ? work() : std::function<void()>();
        QMetaObject::invokeMethod(
            this,
            [this, apply, finished] {
                if (apply) apply();
                m_thread = nullptr;
                finished();  // clears the round cycle's handle last
            },
            Qt::QueuedConnection);
    });
    // The thread object deletes itself once its run ends.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

}  // namespace brennix::gui
