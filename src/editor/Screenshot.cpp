/*
 * Provides start-up helpers for the editor. These choose a font that can show Chinese, split the
 * command line into the screenshot option and files to open, and save a picture of the window.
 * saveScreenshotAndQuit runs its own event loop and ends it from a timer, so it takes the place of
 * app.exec() and returns the exit code.
 */
#include "Screenshot.h"

#include "LintaroWindow.h"
#include "ReferenceList.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>

namespace brennix::editor {
namespace {

constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";

const char* const kSampleScript =
    "如果[号码(1)>13] 并且 如果[号码(2)>13]\n"
    "压小()\n"
    "否则[]\n"
    "压大()\n"
    "如果[胜负(1)=负]\n"
    "压号3余(号码(1)%3)\n"
    "[]\n"
    "去号(号码(1))\n";

}  // namespace

void useCjkFontWhereNeeded() {
    QFont font = QApplication::font();
    const auto systems = QFontDatabase::writingSystems(font.family());
    // A font whose family already covers Simplified Chinese is kept. Otherwise the fallback family
    // is used only if it is installed; if not, nothing changes.
    if (systems.contains(QFontDatabase::SimplifiedChinese)) return;
    if (!QFontDatabase::families().contains(QString::fromLatin1(kCjkFamily))) return;
    font.setFamily(QString::fromLatin1(kCjkFamily));
    QApplication::setFont(font);
}

QString screenshotPathArgument(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--screenshot"));
    // Only the first "--screenshot" counts. If it is the last word, there is no path and the
    // result is empty.
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

QStringList fileArguments(const QStringList& arguments) {
    QStringList files;
    // Index 0 is the program itself. For example, ["lintaro", "--screenshot", "a.png", "x.ini",
    // "-v"] gives ["x.ini"], because the option's value and any word starting with '-' are
    // skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QStringLiteral("--screenshot"))
            ++i;  // and its path
        else if (!arguments.at(i).startsWith(QLatin1Char('-')))
            files << arguments.at(i);
    }
    return files;
}

int saveScreenshotAndQuit(LintaroWindow& window, const QString& path) {
    window.editBox()->setPlainText(QString::fromUtf8(kSampleScript));
    // Selects a row, so the picture shows a highlighted entry.
    window.referenceList()->setCurrentItem(window.referenceList()->topLevelItem(21));
    int exitCode = 1;
    // The delay gives the window time to paint. The captured references stay valid because exec()
    // below does not return before the lambda has run.
    QTimer::singleShot(800, &window, [&window, &path, &exitCode] {
        // Exit code 0 only when the picture was saved.
        exitCode = window.grab().save(path) ? 0 : 1;
        // exit(), not quit(): the window must not ask about saving the sample.
        QCoreApplication::exit(exitCode);
    });
    QApplication::exec();
    return exitCode;
}

}  // namespace brennix::editor
