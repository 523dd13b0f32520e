#include "SiteWorkerPool.h"

#include "sites/HttpSession.h"

#include <algorithm>

namespace brennix::gui {

SiteWorkerPool::SiteWorkerPool(QObject* parent)
    : QObject(parent), m_httpFactory([] { return std::make_unique<HttpSession>(); }) {}

SiteWorkerPool::~SiteWorkerPool() { waitForWorkers(); }

void SiteWorkerPool::waitForWorkers() {
    for (const QPointer<QThread>& thread : m_threads)
        if (thread) thread->wait();
}

int SiteWorkerPool::runningJobs() const {
    return static_cast<int>(
        std::count_if(m_threads.begin(), m_threads.end(),
                      [](const QPointer<QThread>& t) { return t && t->isRunning(); }));
}

// The worker touches only its job (copies of the inputs) and its own request session;
// the step that writes the tables runs on this object's thread.
void SiteWorkerPool::run(SiteJob job) {
    const bool poll = job.kind == SiteJobKind::Poll;
    if (poll) ++m_pollsRunning;
    // A login answer applies only while no give-up came after the login was sent.
    const int loginSerial = job.kind == SiteJobKind::Login ? m_loginSerial : -1;
    const int generation = m_generation;
    HttpFactory factory = m_httpFactory;
    QThread* thread =
        QThread::create([this, factory, job = std::move(job), poll, loginSerial, generation] {
            std::function<void()> step;
            {
                std::unique_ptr<Http> http = factory();
                if (http && job.work) step = job.work(*http);
            }
            QMetaObject::invokeMethod(
                this,
                [this, step, poll, loginSerial, generation] {
                    if (poll) --m_pollsRunning;
                    if (generation != m_generation) return;
                    if (loginSerial >= 0 && loginSerial != m_loginSerial) return;
                    if (step) step();
                },
                Qt::QueuedConnection);
        });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.erase(std::remove_if(m_threads.begin(), m_threads.end(),
                                   [](const QPointer<QThread>& t) { return t.isNull(); }),
                    m_threads.end());
    m_threads.emplace_back(thread);
    thread->start();
}

}  // namespace brennix::gui
