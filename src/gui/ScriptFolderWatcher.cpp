/*
 * Keeps the engine's script library in step with the script folder on disk. Every folder or file
 * notice restarts one single-shot timer, so a burst of notices ends in one rescan kSettleMs after
 * the last. The rescan first rebuilds the watched paths, because the folder may have appeared,
 * vanished or gained files, then asks the library to reread the folder.
 */
#include "ScriptFolderWatcher.h"

#include "engine/Engine.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

namespace brennix::gui {

ScriptFolderWatcher::ScriptFolderWatcher(Engine& engine, QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_watcher(new QFileSystemWatcher(this)),
      m_settle(new QTimer(this)) {
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, &ScriptFolderWatcher::rescan);
    // qOverload<> picks the argument-free start(), so each notice restarts the full kSettleMs
    // interval.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_settle,
            qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_settle, qOverload<>(&QTimer::start));
    watch();
}

// The folder itself tells of files added, removed and renamed; a file rewritten in place
// tells only itself. Without the folder yet, the program folder tells when it comes.
void ScriptFolderWatcher::watch() {
    const QString folder = QString::fromStdString(m_engine.scriptStore().folder().string());
    const QString parentFolder = QString::fromStdString(m_engine.programDir().string());
    QStringList wanted;
    const QDir dir(folder);
    if (dir.exists()) {
        wanted << folder;
        const QStringList files =
            dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::NoSort);
        // With more scripts than kMaxWatchedFiles, the rest are noticed only through the folder's
        // own notices of adds, removes and renames.
        for (qsizetype i = 0; i < files.size() && i < kMaxWatchedFiles; ++i)
            wanted << dir.filePath(files[i]);
    } else if (QDir(parentFolder).exists()) {
        wanted << parentFolder;
    }
    // Only the difference is applied, so paths already watched are not removed and added again on
    // each rescan.
    const QStringList watchedList = m_watcher->files() + m_watcher->directories();
    const QSet<QString> watched(watchedList.begin(), watchedList.end());
    const QSet<QString> wantedSet(wanted.begin(), wanted.end());
    QStringList gone, added;
    for (const QString& path : watchedList)
        if (!wantedSet.contains(path)) gone << path;
    for (const QString& path : wanted)
        if (!watched.contains(path)) added << path;
    if (!gone.isEmpty()) m_watcher->removePaths(gone);
    if (!added.isEmpty()) m_watcher->addPaths(added);
}

void ScriptFolderWatcher::rescan() {
    watch();
    // A missing folder is not reread; watch() has then moved to the program folder, so the
    // folder's creation starts a later rescan.
    if (QDir(QString::fromStdString(m_engine.scriptStore().folder().string())).exists())
        m_engine.scriptLibrary().rescanFolder();
}

}  // namespace brennix::gui
