#pragma once
// Watches the script folder while the window runs: a script that Lintaro (or any other
// program) adds or changes there reaches the script lists and the script table without a
// restart. A burst of changes (a save writes and renames) is taken as one.

#include <QObject>

class QFileSystemWatcher;
class QTimer;

namespace brennix {
class Engine;
}

namespace brennix::gui {

class ScriptFolderWatcher : public QObject {
    Q_OBJECT
  public:
    explicit ScriptFolderWatcher(Engine& engine, QObject* parent = nullptr);

    // The quiet time after the last change before the folder is read again.
    static constexpr int kSettleMs = 250;
    // Script files watched one by one for changes of their text, at most.
    static constexpr int kMaxWatchedFiles = 1000;

  private:
    void watch();
    void rescan();

    Engine& m_engine;
    QFileSystemWatcher* m_watcher;
    QTimer* m_settle;
};

}  // namespace brennix::gui
