#pragma once
// Quillet's window: a log box and a running progress mark over one update run. The run
// works on a worker thread; its log lines come back to the window thread in order, and
// the download progress is read by the timers "时钟更新" (the main program) and "时钟1"
// (the editor) once a second. Whatever the run ends with, the window ends by starting the
// main program through the launcher.

#include "updater/core/UpdateNet.h"
#include "updater/core/UpdateRun.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QThread;

namespace brennix::updater {

class QuilletWindow : public QWidget {
    Q_OBJECT

  public:
    // `launch` starts the main program and ends Quillet.
    using Launcher = std::function<void()>;
    QuilletWindow(UpdateConfig config, std::unique_ptr<UpdateNet> net, Launcher launch,
                  QWidget* parent = nullptr);
    ~QuilletWindow() override;

    // Starts the mark and the update run.
    void start();

    QString logText() const { return m_logText; }  // lines end in "\r\n"
    QString progressMark() const;
    bool running() const { return m_worker != nullptr; }

  Q_SIGNALS:
    // The run ended with `outcome`; the launcher follows (after the pause, or the message).
    void runEnded(brennix::updater::UpdateOutcome outcome);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    class Bridge;
    void append(const QString& text);
    void downloadStarted(const QString& label);
    void showProgress();
    void finishRun(UpdateOutcome outcome);
    void setLogText(const QString& text);
    static QString shownLog(const QString& text);

    UpdateConfig m_config;
    std::unique_ptr<UpdateNet> m_net;
    Launcher m_launch;
    QPlainTextEdit* m_log = nullptr;
    QLabel* m_mark = nullptr;
    QTimer m_markTimer{this};    // "启动时钟"
    QTimer m_mainTimer{this};    // "时钟更新"
    QTimer m_editorTimer{this};  // "时钟1"
    QThread* m_worker = nullptr;

    QString m_logText;
    QString m_keptText;  // the log before the running download's progress line
    QString m_label;     // the running download's file, empty when none runs
    std::atomic<std::uint64_t> m_done{0}, m_total{0};
    std::atomic<bool> m_cancel{false};
};

}  // namespace brennix::updater
