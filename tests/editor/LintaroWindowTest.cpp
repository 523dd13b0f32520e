// Lintaro driven through its menus and tool bar, with scripted answers to its dialogs.

#include "LintaroWindow.h"
#include "ReferenceList.h"
#include "Screenshot.h"
#include "core/Random.h"
#include "core/Text.h"
#include "support/ProgramFolder.h"
#include "support/QtTestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <deque>
#include <memory>

using namespace brennix;
using namespace brennix::editor;

namespace {

// Answers every dialog from queues and records what was shown.
class ScriptedDialogs : public EditorDialogs {
  public:
    // Queued answers for the open dialog, taken from the front one per call; once the queue is
    // empty each further dialog returns an empty string, as a cancel does.
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    // The reply to the save-changes question asked on close: true means save, false means close
    // without saving.
    bool answerYes = true;
    // The font dialog's reply: an empty optional stands for a cancelled dialog.
    std::optional<FontChoice> fontAnswer;

    QStringList folders;   // the folder each file dialog started in
    QStringList messages;  // the texts of the message boxes
    // Counts confirmSaveChanges calls, so close tests can tell whether the question came up at
    // all.
    int questions = 0;
    // Counts save dialogs only, since folders mixes the start folders of open and save dialogs.
    int saveDialogs = 0;

    // Records the folder the dialog would start in, then hands out the next queued path, or an
    // empty string when none is left.
    QString fileToOpen(QWidget*, const QString& folder) override {
        folders << folder;
        return take(openAnswers);
    }
    QString fileToSave(QWidget*, const QString& folder) override {
        folders << folder;
        ++saveDialogs;
        return take(saveAnswers);
    }
    // Nothing is shown: the text is only recorded, so tests can count and compare the messages.
    void inform(QWidget*, const QString& text) override { messages << text; }
    bool confirmSaveChanges(QWidget*) override {
        ++questions;
        return answerYes;
    }
    // The current choice passed in is ignored; the scripted answer comes back as it is, so a reset
    // fontAnswer acts as a cancel.
    std::optional<FontChoice> chooseFont(QWidget*, const FontChoice&) override {
        return fontAnswer;
    }

  private:
    // Pops from the front, so answers come out in the order the test pushed them.
    static QString take(std::deque<QString>& answers) {
        if (answers.empty()) return {};  // no answer left: the user cancels
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Turns a UTF-8 literal into the GBK bytes that are expected on disk, through utf8ToGbk.
QByteArray gbk(const char* utf8) { return QByteArray::fromStdString(utf8ToGbk(utf8)); }

// An unreadable file yields "<missing>", so comparing against the expected bytes fails visibly
// instead of matching an empty read.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates the file, so tests can plant exact bytes, including invalid GBK and mixed
// line ends.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// Every slot gets a fresh program folder and window from init, and cleanup destroys both, so no
// file, text or dialog answer carries over between tests.
class LintaroWindowTest : public QObject {
    Q_OBJECT

  private:
    // Owned here so it outlives the window: cleanup resets the window first.
    std::unique_ptr<test::ProgramFolder> m_folder;
    std::unique_ptr<LintaroWindow> m_window;
    // Borrowed from the unique_ptr moved into the window in init; it stays valid only while
    // m_window lives.
    ScriptedDialogs* m_dialogs = nullptr;

    QString folder() const { return QString::fromStdString(m_folder->path().string()); }
    QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    // Finds the action by object name among the window's children, so menu and tool bar entries
    // run through the same actions a user triggers; a missing name fails the test with that name.
    void trigger(const char* actionName) {
        auto* action = m_window->findChild<QAction*>(QString::fromLatin1(actionName));
        QVERIFY2(action, actionName);
        action->trigger();
    }
    QString text() const { return m_window->editBox()->toPlainText(); }
    // The path is queued before the trigger, so the open action's file dialog returns it.
    void openFile(const QString& file) {
        m_dialogs->openAnswers.push_back(file);
        trigger("menuOpen");
    }

  private Q_SLOTS:
    // The dialogs are moved into the window; m_dialogs keeps a raw pointer so tests can still
    // script answers and read back what was shown.
    void init() {
        m_folder = std::make_unique<test::ProgramFolder>();
        auto dialogs = std::make_unique<ScriptedDialogs>();
        m_dialogs = dialogs.get();
        m_window = std::make_unique<LintaroWindow>(std::move(dialogs));
    }
    // The window goes before the folder it was built in.
    void cleanup() {
        m_window.reset();
        m_folder.reset();
    }

    // Checks the 36 reference rows and their two header captions, the two menus in order, and the
    // caption of each named action.
    void windowHasCaptionsReferenceAndCommands() {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tavlo幸运28辅助专用脚本编辑器v1.0"));
        ReferenceList* list = m_window->referenceList();
        QCOMPARE(list->topLevelItemCount(), 36);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("代码"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("解释"));
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("如果[]"));
        // Row 4 has no explanation: its second column is empty.
        QCOMPARE(list->topLevelItem(4)->text(1), QString());
        QCOMPARE(list->topLevelItem(35)->text(1), QStringLiteral("直接压号的标记"));

        const QStringList menus = {QStringLiteral("&F.文件"), QStringLiteral("&E.编辑")};
        QStringList shownMenus;
        for (QAction* action : m_window->menuBar()->actions()) shownMenus << action->text();
        QCOMPARE(shownMenus, menus);
        // Each pair is an action's object name and its expected caption; "&" marks the menu
        // mnemonic.
        const std::pair<const char*, const char*> captions[] = {
            {"menuNew", "&N.新建"},          {"menuOpen", "&O.打开..."},  {"menuSave", "&S.保存"},
            {"menuSaveAs", "&A.另存为..."},  {"menuCheck", "&L.纠错..."}, {"menuCopy", "&C.复制"},
            {"menuCut", "&T.剪切"},          {"toolNew", "新建脚本"},     {"toolOpen", "打开脚本"},
            {"toolSave", "保存脚本"},        {"toolCheck", "自动纠错"},   {"toolFont", "字体"},
            {"toolBackground", "编辑器背景"}};
        for (const auto& [name, caption] : captions) {
            auto* action = m_window->findChild<QAction*>(QString::fromLatin1(name));
            QVERIFY2(action, name);
            QCOMPARE(action->text(), QString::fromUtf8(caption));
        }
    }

    void dialogsStartInTheScriptFolder() {
        // The open queue is empty, so the dialog cancels: only the folder it started in and the
        // unchanged editor are checked.
        trigger("toolOpen");  // cancelled
        QCOMPARE(m_dialogs->folders, QStringList{path(QStringLiteral("Script"))});
        QVERIFY(text().isEmpty());
        QVERIFY(m_window->currentFile().isEmpty());
    }

    // The original mixes CR LF, a lone LF, a lone CR, two bytes that are no GBK, and no final line
    // end; the save must give all of these back byte for byte.
    void gbkFileRoundTripsByteForByte() {
        // CR LF lines, a lone LF, a lone CR, a byte that is no GBK and no final line end.
        const QByteArray original =
            gbk("如果[号码(1)>13]\r\n压大()\r\n否则[]\n压小()\r去号(3)\r\n") +
            QByteArray("\x80\xff", 2) + gbk("压号(1)");
        writeAll(path("a.ini"), original);
        openFile(path("a.ini"));
        QCOMPARE(m_window->currentFile(), path("a.ini"));
        // Only the start is compared: how the lone CR and the invalid bytes look in the editor is
        // not pinned down here.
        QVERIFY(text().startsWith(QStringLiteral("如果[号码(1)>13]\n压大()\n否则[]")));
        QVERIFY(m_window->isModified());  // loading counts as a change
        // The file on disk is replaced before saving, so the bytes written back cannot be a copy
        // of the file; they come from what the window kept when it loaded.
        writeAll(path("a.ini"), "overwritten");
        trigger("menuSave");
        QCOMPARE(readAll(path("a.ini")), original);
        QVERIFY(!m_window->isModified());
    }

    // From lintaro, --screenshot, shot.png, c.ini, -style, d.ini, fileArguments keeps only c.ini
    // and d.ini: the program name, --screenshot with its value and -style are dropped, and a bare
    // program name gives an empty list.
    void aFileNamedOnTheCommandLineIsOpenedAsTheMenuOpensIt() {
        const QStringList arguments{QStringLiteral("lintaro"), QStringLiteral("--screenshot"),
                                    QStringLiteral("shot.png"), path("c.ini"),
                                    QStringLiteral("-style"), path("d.ini")};
        QCOMPARE(fileArguments(arguments), (QStringList{path("c.ini"), path("d.ini")}));
        QVERIFY(fileArguments({QStringLiteral("lintaro")}).isEmpty());

        writeAll(path("c.ini"), gbk("压大()\r\n"));
        m_window->openScriptFile(path("c.ini"));
        QCOMPARE(m_window->currentFile(), path("c.ini"));
        QCOMPARE(text(), QStringLiteral("压大()\n"));
        QCOMPARE(m_dialogs->messages.size(), 0);
        // Opening a missing file gives one message, and c.ini stays the current file.
        m_window->openScriptFile(path("missing.ini"));  // told, and the open script stays
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(m_window->currentFile(), path("c.ini"));
    }

    // The appended line is joined to the loaded text with CR LF, the same as the lines that were
    // read from the file.
    void editedTextIsSavedAsGbkWithCrLf() {
        writeAll(path("b.ini"), gbk("[]\r\n压号(1)"));
        openFile(path("b.ini"));
        m_window->editBox()->appendPlainText(QStringLiteral("如果[号码(1)>13]"));
        trigger("menuSave");
        QCOMPARE(readAll(path("b.ini")), gbk("[]\r\n压号(1)\r\n如果[号码(1)>13]"));
    }

    void doubleClickAppendsCodeAtTheVeryEnd() {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->editBox()->setPlainText(QStringLiteral("[]\n压号(1)"));
        QTextCursor start = m_window->editBox()->textCursor();
        start.movePosition(QTextCursor::Start);
        m_window->editBox()->setTextCursor(start);  // the caret's position does not matter
        ReferenceList* list = m_window->referenceList();
        QTreeWidgetItem* item =
            list->findItems(QStringLiteral("压大()"), Qt::MatchExactly).value(0);
        QVERIFY(item);
        // Scrolling first puts the item's rect inside the viewport, so the clicks land on it.
        list->scrollToItem(item);
        const QPoint centre = list->visualItemRect(item).center();
        // A real double click is a click followed by the double-click event.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        // The code goes right after the last character with no line break, although the caret was
        // at the start.
        QCOMPARE(text(), QStringLiteral("[]\n压号(1)压大()"));
    }

    // A name without an extension gets ".ini", so Brennix lists the script; any other
    // extension is kept as chosen.
    void saveWithoutCurrentFileAddsIniToABareName() {
        writeAll(path("kept.ini"), "kept");
        openFile(path("kept.ini"));
        // New clears the text and the current file, so the next save has no file to write to and
        // has to ask.
        trigger("menuNew");
        QVERIFY(text().isEmpty());
        QVERIFY(m_window->currentFile().isEmpty());
        m_window->editBox()->setPlainText(QStringLiteral("[]\n全包()"));

        trigger("menuSave");  // cancelled: nothing written, still modified
        QCOMPARE(m_dialogs->saveDialogs, 1);
        QVERIFY(m_window->isModified());

        // The bare name is saved as "追大小2.ini", and no file without the extension is written.
        m_dialogs->saveAnswers.push_back(path("追大小2"));
        trigger("menuSave");
        QCOMPARE(readAll(path("追大小2.ini")), gbk("[]\r\n全包()"));
        QVERIFY(!QFile::exists(path("追大小2")));
        // A save through the dialog does not set a current file, so the next menuSave asks again;
        // that is why "plain.txt" can be given.
        QVERIFY(m_window->currentFile().isEmpty());
        m_dialogs->saveAnswers.push_back(path("plain.txt"));
        trigger("menuSave");
        QCOMPARE(readAll(path("plain.txt")), gbk("[]\r\n全包()"));
        QVERIFY(!QFile::exists(path("plain.txt.ini")));
        // The modified flag clears only after a save succeeds, and kept.ini, open before New, is
        // never touched.
        QVERIFY(!m_window->isModified());
        QCOMPARE(readAll(path("kept.ini")), QByteArray("kept"));
    }

    // Both Save As answers are taken in order: "copy" gets ".ini", "second.ini" keeps its name,
    // and current.ini remains the current file.
    void saveAsAddsIniOnlyWhenMissing() {
        writeAll(path("current.ini"), gbk("[]"));
        openFile(path("current.ini"));
        m_dialogs->saveAnswers = {path("copy"), path("second.ini")};
        trigger("menuSaveAs");
        trigger("menuSaveAs");
        QCOMPARE(readAll(path("copy.ini")), gbk("[]"));
        QCOMPARE(readAll(path("second.ini")), gbk("[]"));
        QVERIFY(!QFile::exists(path("second.ini.ini")));
        QCOMPARE(m_window->currentFile(), path("current.ini"));
        QVERIFY(!m_window->isModified());
    }

    // The dialog opens even though a current file exists, and current.ini is never written; the
    // extension rule is the same as for menuSave.
    void toolBarSaveAlwaysAsks() {
        writeAll(path("current.ini"), gbk("[]"));
        openFile(path("current.ini"));
        m_window->editBox()->setPlainText(QStringLiteral("[]\n压单()"));
        m_dialogs->saveAnswers = {path("other"), path("other.txt")};
        trigger("toolSave");
        QCOMPARE(readAll(path("other.ini")), gbk("[]\r\n压单()"));
        QVERIFY(!QFile::exists(path("other")));
        trigger("toolSave");
        QCOMPARE(readAll(path("other.txt")), gbk("[]\r\n压单()"));
        QCOMPARE(readAll(path("current.ini")), gbk("[]"));
        QCOMPARE(m_window->currentFile(), path("current.ini"));
    }

    // The target folder does not exist, so the write fails: one message starting "无法写入文件", and the
    // text and modified flag stay.
    void unwritableFileIsReportedAndTextStays() {
        m_window->editBox()->setPlainText(QStringLiteral("[]"));
        m_dialogs->saveAnswers.push_back(path("no/such/folder/x.ini"));
        trigger("menuSave");
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages.front().startsWith(QStringLiteral("无法写入文件")));
        QCOMPARE(text(), QStringLiteral("[]"));
        QVERIFY(m_window->isModified());
    }

    // The failed read changes neither the text nor the current file, which stays empty.
    void unreadableFileLeavesTheEditorAlone() {
        m_window->editBox()->setPlainText(QStringLiteral("[]"));
        openFile(path("missing.ini"));
        QCOMPARE(m_dialogs->messages.size(), 1);
        QVERIFY(m_dialogs->messages.front().startsWith(QStringLiteral("无法读取文件")));
        QCOMPARE(text(), QStringLiteral("[]"));
        QVERIFY(m_window->currentFile().isEmpty());
    }

    void checkReportsAndSelectsTheFaultyLine() {
        m_window->editBox()->setPlainText(QStringLiteral("如果[号码(1)>13]\n压大()\n压号((1)"));
        trigger("menuCheck");
        QCOMPARE(m_dialogs->messages, QStringList{QStringLiteral("错误：第3行，缺少或多余括号")});
        QCOMPARE(m_window->editBox()->textCursor().selectedText(), QStringLiteral("压号((1)"));

        m_window->editBox()->setPlainText(QStringLiteral("[]\n压大()"));
        trigger("toolCheck");
        QCOMPARE(m_dialogs->messages.last(), QStringLiteral("没发现错误语法！"));
    }

    // A one-character selection is made on purpose: copy still takes the whole text, and cut
    // empties the editor.
    void copyAndCutTakeTheWholeText() {
        m_window->editBox()->setPlainText(QStringLiteral("[]\n压大()"));
        QTextCursor cursor = m_window->editBox()->textCursor();
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
        m_window->editBox()->setTextCursor(cursor);  // a selection does not narrow the copy
        trigger("menuCopy");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("[]\n压大()"));
        QCOMPARE(text(), QStringLiteral("[]\n压大()"));

        m_window->editBox()->setPlainText(QStringLiteral("压小()"));
        // setPlainText marks the text as modified before the cut.
        QVERIFY(m_window->isModified());
        trigger("menuCut");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("压小()"));
        QVERIFY(text().isEmpty());
    }

    void fontChoiceAppliesFaceStylesAndColour() {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"), 17);
        font.setBold(true);
        font.setUnderline(true);
        m_dialogs->fontAnswer = FontChoice{font, QColor(10, 120, 30)};
        trigger("toolFont");
        QCOMPARE(m_window->editBox()->font().pointSize(), 17);
        QVERIFY(m_window->editBox()->font().bold());
        QVERIFY(m_window->editBox()->font().underline());
        QCOMPARE(m_window->editBox()->palette().color(QPalette::Text), QColor(10, 120, 30));
        QVERIFY(!m_window->isModified());  // a font is no change of the text

        // A reset answer acts as a cancel: the font stays at 17 points.
        m_dialogs->fontAnswer.reset();  // cancelled
        trigger("toolFont");
        QCOMPARE(m_window->editBox()->font().pointSize(), 17);
    }

    // The window's Random and a separate Random share seed 28, so each round's expected colour is
    // drawn from the copy in red, green, blue order before the trigger; the second round checks
    // that the sequence keeps advancing.
    void backgroundTakesThreeRandomComponents() {
        m_window->random().setFixedSeed(28);
        Random expected(28);
        for (int round = 0; round < 2; ++round) {
            const int red = static_cast<int>(expected.between(0, 255));
            const int green = static_cast<int>(expected.between(0, 255));
            const int blue = static_cast<int>(expected.between(0, 255));
            trigger("toolBackground");
            QCOMPARE(m_window->editBox()->palette().color(QPalette::Base),
                     QColor(red, green, blue));
        }
    }

    // Unmodified text closes without the save question being asked.
    void closingUnmodifiedAsksNothing() {
        m_window->show();
        QVERIFY(m_window->close());
        QCOMPARE(m_dialogs->questions, 0);
    }

    // Yes with no current file opens the save dialog, and the bare name "closing" is saved as
    // "closing.ini".
    void closingModifiedSavesWithIniOnYes() {
        m_window->show();
        m_window->editBox()->setPlainText(QStringLiteral("[]\n压大()"));
        m_dialogs->saveAnswers.push_back(path("closing"));
        QVERIFY(m_window->close());
        QCOMPARE(m_dialogs->questions, 1);
        QCOMPARE(readAll(path("closing.ini")), gbk("[]\r\n压大()"));
    }

    // No closes without opening a save dialog.
    void closingModifiedOnNoWritesNothing() {
        m_window->show();
        m_window->editBox()->setPlainText(QStringLiteral("[]"));
        m_dialogs->answerYes = false;
        QVERIFY(m_window->close());
        QCOMPARE(m_dialogs->questions, 1);
        QCOMPARE(m_dialogs->saveDialogs, 0);
    }

    // A failed save on close keeps the window open with its text and shows one message; answering
    // No afterwards lets it close.
    void closingStaysOpenWhenTheSaveFails() {
        m_window->show();
        m_window->editBox()->setPlainText(QStringLiteral("[]"));
        m_dialogs->saveAnswers.push_back(path("no/such/folder/x"));
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_dialogs->messages.size(), 1);
        QCOMPARE(text(), QStringLiteral("[]"));
        m_dialogs->answerYes = false;
        QVERIFY(m_window->close());
    }
};

BRENNIX_QTEST_MAIN(LintaroWindowTest)
#include "LintaroWindowTest.moc"
