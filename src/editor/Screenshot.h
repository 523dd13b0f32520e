#pragma once
// Start-up helpers of the Lintaro program: a font that shows Chinese, and the developer
// option "--screenshot PATH" that saves a picture of the window with a sample script.

#include <QString>
#include <QStringList>

namespace brennix::editor {

class LintaroWindow;

// Switches the application font to one with Chinese glyphs when the default has none.
void useCjkFontWhereNeeded();

// The PATH of "--screenshot PATH", or an empty text.
QString screenshotPathArgument(const QStringList& arguments);

// The words of the command line that are no option and no option's value: files to open.
QStringList fileArguments(const QStringList& arguments);

// Fills the window with a sample script, saves its picture to the path once it is painted
// and ends the event loop. Returns the program's exit code.
int saveScreenshotAndQuit(LintaroWindow& window, const QString& path);

}  // namespace brennix::editor
