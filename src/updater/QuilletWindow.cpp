/*
 * Runs one update from a fixed-size window. start() calls runUpdate on a QThread with a Bridge as
 * its observer: the Bridge queues log lines and download starts onto the window thread, and writes
 * the byte counters into atomics that a once-a-second timer turns into a progress line. The whole
 * log stays in m_logText while the box shows only its last lines, each cut short. A download's
 * progress line is drawn on top of m_keptText, the log as it was before the download, so the next
 * appended line replaces it. When runUpdate returns, finishRun joins the thread, emits runEnded
 * and calls the launcher: at once, after two seconds, or when a message box is closed.
 */
#include "QuilletWindow.h"

#include "updater/core/ProgressText.h"
#include "updater/core/UpdateServer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>

#include <cstdio>

namespace brennix::updater {

// The run's observer on the worker thread: log lines and download starts go to the window
// thread in order; the progress counters are shared through atomics.
class QuilletWindow::Bridge final : public UpdateObserver {
  public:
    // m_window must outlive the bridge; the destructor and finishRun both wait for the worker
    // before the window goes.
    explicit Bridge(QuilletWindow* window) : m_window(window) {}
    void append(const std::string& text) override {
        const QString line = QString::fromStdString(text);
        // A queued call with the window as context runs on the window's thread, and calls posted
        // from one thread run in the order they were posted, so lines appear in the order the run
        // wrote them.
        QMetaObject::invokeMethod(
            m_window, [w = m_window, line] { w->append(line); }, Qt::QueuedConnection);
    }
    void downloadStarted(const std::string& label) override {
        // The counters are reset on the worker thread before the start is queued, so the new
        // file's progress never shows the previous file's counts.
        m_window->m_done = 0;
        m_window->m_total = 0;
        const QString name = QString::fromStdString(label);
        QMetaObject::invokeMethod(
            m_window, [w = m_window, name] { w->downloadStarted(name); }, Qt::QueuedConnection);
    }
    void downloadProgress(std::uint64_t done, std::uint64_t total) override {
        // Only the atomics change here; the timers read them on the window thread, so nothing is
        // queued per received chunk.
        m_window->m_total = total;
        m_window->m_done = done;
    }
    bool cancelled() const override { return m_window->m_cancel; }

  private:
    QuilletWindow* m_window;
};

QuilletWindow::QuilletWindow(UpdateConfig config, std::unique_ptr<UpdateNet> net, Launcher launch,
                             QWidget* parent)
    : QWidget(parent),
      m_config(std::move(config)),
      m_net(std::move(net)),
      m_launch(std::move(launch)) {
    setWindowTitle(QStringLiteral("Quillet"));
    setFixedSize(500, 300);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("log"));
    m_log->setReadOnly(true);
    m_log->setGeometry(34, 50, 432, 153);
    // Each 300 ms tick passes the label's text to nextProgressMark, which moves the filled square
    // one place to the right and wraps from the fifth place back to the first.
    m_mark = new QLabel(QString::fromUtf8(kFirstProgressMark), this);
    m_mark->setObjectName(QStringLiteral("progress"));
    m_mark->setGeometry(206, 222, 88, 16);
    m_mark->setAlignment(Qt::AlignCenter);
    m_markTimer.setObjectName(QStringLiteral("启动时钟"));
    m_mainTimer.setObjectName(QStringLiteral("时钟更新"));
    m_editorTimer.setObjectName(QStringLiteral("时钟1"));
    connect(&m_markTimer, &QTimer::timeout, this, [this] {
        m_mark->setText(QString::fromStdString(nextProgressMark(m_mark->text().toStdString())));
    });
    // Both timers redraw the same way; downloadStarted decides which one runs, by the file's
    // label.
    connect(&m_mainTimer, &QTimer::timeout, this, &QuilletWindow::showProgress);
    connect(&m_editorTimer, &QTimer::timeout, this, &QuilletWindow::showProgress);
}

// Destroying the window during a run asks the run to stop and blocks until the worker returns, so
// the Bridge never reaches a destroyed window.
QuilletWindow::~QuilletWindow() {
    if (m_worker) {
        m_cancel = true;
        m_worker->wait();
        delete m_worker;
    }
}

QString QuilletWindow::progressMark() const { return m_mark->text(); }

void QuilletWindow::start() {
    // A second call while a run works does nothing.
    if (m_worker) return;
    m_markTimer.start(300);
    append(QStringLiteral("正在检测程序更新...\r\n"));
    m_worker = QThread::create([this] {
        Bridge bridge(this);
        const UpdateOutcome outcome = runUpdate(*m_net, m_config, bridge);
        // The outcome is captured by value and finishRun runs on the window thread, after the
        // worker's function has returned.
        QMetaObject::invokeMethod(
            this, [this, outcome] { finishRun(outcome); }, Qt::QueuedConnection);
    });
    m_worker->start();
}

void QuilletWindow::append(const QString& text) {
    // Every line also goes to stderr with the "Quillet: " prefix, bounded by shownLog like the
    // box.
    std::fputs(("Quillet: " + shownLog(text) + "\n").toUtf8().constData(), stderr);
    // A non-empty m_label means a progress line ends the log. The log is rebuilt from m_keptText
    // plus the new text, which drops that progress line.
    if (!m_label.isEmpty()) {
        // The line that ends a download replaces its progress line.
        m_mainTimer.stop();
        m_editorTimer.stop();
        m_label.clear();
        setLogText(m_keptText + text);
        return;
    }
    setLogText(m_logText + text);
}

void QuilletWindow::downloadStarted(const QString& label) {
    // This is the base that every later progress line is drawn on.
    m_keptText = m_logText;
    m_label = label;
    // The main program's label picks "时钟更新"; any other label picks "时钟1".
    QTimer& timer = label == QString::fromUtf8(kMainProgram.label) ? m_mainTimer : m_editorTimer;
    timer.start(1000);
}

void QuilletWindow::showProgress() {
    // Ticks that arrive after append has cleared the label draw nothing.
    if (m_label.isEmpty()) return;
    // For example, 512 of 2048 bytes gives "25%". A total of 0 gives "0%".
    const std::string progress = progressText(m_done, m_total);
    setLogText(m_keptText + QString::fromStdString(progressLine(m_label.toStdString(), progress)));
}

// What the log box shows of the log: its last lines, each cut to a length the box can lay
// out at once. A text from the network (an error, a page) is never laid out unbounded.
QString QuilletWindow::shownLog(const QString& text) {
    // For example, a log of 250 lines shows its last 200, and a line of 350 characters shows its
    // first 300 followed by "…".
    constexpr qsizetype kLines = 200, kLineChars = 300;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A text that ends in "\r\n" splits into a last empty piece, which is dropped so that no blank
    // line is shown.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.size() > kLines) lines = lines.mid(lines.size() - kLines);
    for (QString& line : lines)
        if (line.size() > kLineChars) line = line.left(kLineChars) + QStringLiteral("…");
    return lines.join(QLatin1Char('\n'));
}

void QuilletWindow::setLogText(const QString& text) {
    m_logText = text;
    m_log->setPlainText(shownLog(text));
    // Keeps the newest line in view after every change.
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

void QuilletWindow::finishRun(UpdateOutcome outcome) {
    if (m_worker) {
        // The thread may still be finishing when this queued call arrives, so it is joined before
        // it is deleted. Clearing m_worker makes running() false and lets closeEvent accept a
        // close.
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    Q_EMIT runEnded(outcome);
    switch (outcome) {
        case UpdateOutcome::NoVersionPage: {
            // The message stays until the user closes it; the main program starts anyway.
            auto* box =
                new QMessageBox(QMessageBox::Information, QStringLiteral("提示"),
                                QStringLiteral("网络连接失败！请检查网络"), QMessageBox::Ok, this);
            box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));  // as Brennix's boxes
            // The box deletes itself when closed. finished fires for OK and for any other way of
            // closing it, so the launcher always follows.
            box->setAttribute(Qt::WA_DeleteOnClose);
            connect(box, &QMessageBox::finished, this, [this] { m_launch(); });
            box->open();
            break;
        }
        case UpdateOutcome::UpToDate:
            // An up-to-date run pauses two seconds before the launch.
            QTimer::singleShot(2000, this, [this] { m_launch(); });
            break;
        default:
            // Every other outcome launches at once.
            m_launch();
    }
}

void QuilletWindow::closeEvent(QCloseEvent* event) {
    // A running update stops at its next step; the window then ends as always.
    if (m_worker) {
        m_cancel = true;
        // The window stays open; the run sees m_cancel through Bridge::cancelled, and finishRun
        // then launches the main program.
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace brennix::updater
