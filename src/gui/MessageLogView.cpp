#include "MessageLogView.h"

#include "MarkIcons.h"

#include <QScrollBar>
#include <QTextCursor>

namespace brennix::gui {

MessageLogView::MessageLogView(MessageLog& log, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("超级编辑框1"));
    setReadOnly(true);
    setFont(chineseFont(9));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    for (const LogLine& line : log.lines()) append(line);
    m_subscriptions.push_back(log.lineAdded.connect([this](const LogLine& l) { append(l); }));
    m_subscriptions.push_back(log.reset.connect([this](const LogLine& l) { restart(l); }));
}

// The time stamp keeps the format in effect at the end of the pane (the previous line's
// colour); the text gets its own colour. A progress line that updates takes the last
// line's place.
void MessageLogView::append(const LogLine& line) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (line.replacesPrevious) {
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (!document()->isEmpty()) {
        cursor.insertBlock();
    }
    cursor.insertText(QStringLiteral("[%1] ").arg(QString::fromStdString(line.time)));
    QTextCharFormat format;
    format.setForeground(windowsColour(line.colour));
    format.setFont(chineseFont(9));
    cursor.insertText(
        QString::fromStdString(line.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        format);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void MessageLogView::restart(const LogLine& notice) {
    clear();
    append(notice);
}

}  // namespace brennix::gui
