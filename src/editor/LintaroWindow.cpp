#include "LintaroWindow.h"

#include "ReferenceList.h"
#include "core/FileIo.h"
#include "core/Paths.h"
#include "script/ScriptChecker.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>

#include <filesystem>
#include <string>

namespace brennix::editor {
namespace {

// Both conversions go through UTF-8 (u8string), so non-ASCII characters in paths survive the trip
// between QString and std::filesystem.
std::filesystem::path toFsPath(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

QString fromFsPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()),
                             static_cast<qsizetype>(utf8.size()));
}

// Small drawn icons for the two tool bar buttons that have no standard one.
QIcon letterIcon(const QString& letter) {
    // A 32 by 32 transparent pixmap with the letter drawn bold and centred.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(40, 60, 140));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, letter);
    return QIcon(pixmap);
}

QIcon paletteIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor colours[] = {QColor(220, 60, 60), QColor(60, 170, 80), QColor(60, 90, 220),
                              QColor(240, 200, 40)};
    // A 2 by 2 grid: i % 2 picks the column and i / 2 the row. For example, i = 3 gives a square
    // at x 18, y 18, and the 13-pixel squares leave a gap between cells.
    for (int i = 0; i < 4; ++i)
        painter.fillRect((i % 2) * 16 + 2, (i / 2) * 16 + 2, 13, 13, colours[i]);
    return QIcon(pixmap);
}

}  // namespace

LintaroWindow::LintaroWindow(std::unique_ptr<EditorDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent),
      m_dialogs(dialogs ? std::move(dialogs) : std::make_unique<QtEditorDialogs>()),
      m_edit(new QPlainTextEdit(this)),
      m_reference(new ReferenceList(this)),
      m_folder(fromFsPath(programFile("Script"))) {
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // textChanged also fires for clear() and setPlainText(), so changes made by the program count
    // as well as typing.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { m_modified = true; });
    connect(m_reference, &ReferenceList::codeChosen, this, &LintaroWindow::appendCode);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_reference);
    splitter->addWidget(m_edit);
    // The edit box takes any extra width, while the reference list keeps its share.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({360, 560});
    setCentralWidget(splitter);
    buildMenus();
    buildToolBar();
    resize(960, 680);
}

LintaroWindow::~LintaroWindow() = default;

void LintaroWindow::buildMenus() {
    // Each action gets an object name, so it can be found by name.
    auto add = [this](QMenu* menu, const char* name, const char* caption, auto slot) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&F.文件"));
    add(file, "menuNew", "&N.新建", &LintaroWindow::newScript);
    add(file, "menuOpen", "&O.打开...", &LintaroWindow::openScript);
    add(file, "menuSave", "&S.保存", &LintaroWindow::saveScript);
    add(file, "menuSaveAs", "&A.另存为...", &LintaroWindow::saveScriptAs);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&E.编辑"));
    add(edit, "menuCheck", "&L.纠错...", &LintaroWindow::checkSyntax);
    add(edit, "menuCopy", "&C.复制", &LintaroWindow::copyAll);
    add(edit, "menuCut", "&T.剪切", &LintaroWindow::cutAll);
}

void LintaroWindow::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto add = [this, bar](const QIcon& icon, const char* name, const char* caption, auto slot) {
        QAction* action = bar->addAction(icon, QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    QStyle* look = style();
    add(look->standardIcon(QStyle::SP_FileIcon), "toolNew", "新建脚本", &LintaroWindow::newScript);
    add(look->standardIcon(QStyle::SP_DialogOpenButton), "toolOpen", "打开脚本",
        &LintaroWindow::openScript);
    add(look->standardIcon(QStyle::SP_DialogSaveButton), "toolSave", "保存脚本",
        &LintaroWindow::saveScriptToChosenPath);
    add(look->standardIcon(QStyle::SP_DialogApplyButton), "toolCheck", "自动纠错",
        &LintaroWindow::checkSyntax);
    add(letterIcon(QStringLiteral("A")), "toolFont", "字体", &LintaroWindow::chooseFont);
    add(paletteIcon(), "toolBackground", "编辑器背景", &LintaroWindow::randomBackground);
}

QString LintaroWindow::dialogFolder() const { return m_folder; }

void LintaroWindow::rememberFolderOf(const QString& path) {
    // The next dialog opens in the folder of the file last opened or written.
    m_folder = QFileInfo(path).absolutePath();
}

void LintaroWindow::newScript() {
    m_edit->clear();
    m_modified = true;  // clearing is a change, even of an empty box
    // Dropping m_loaded makes the next save encode the text afresh, and clearing the current file
    // makes the menu's save ask for a path.
    m_loaded.reset();
    m_currentFile.clear();
}

void LintaroWindow::openScript() {
    const QString path = m_dialogs->fileToOpen(this, dialogFolder());
    if (!path.isEmpty()) openScriptFile(path);
}

void LintaroWindow::openScriptFile(const QString& path) {
    const auto bytes = readFileBytes(toFsPath(path));
    if (!bytes) {
        // An unreadable file is not opened as empty: a later save would overwrite it unseen.
        m_dialogs->inform(this, QStringLiteral("无法读取文件：") + QDir::toNativeSeparators(path));
        return;
    }
    m_edit->setPlainText(textFromScriptBytes(*bytes));
    // The text is read back from the box rather than taken from the converted string, because the
    // box may normalise it; bytesFor then compares like with like.
    m_loaded.emplace(*bytes, m_edit->toPlainText());
    m_modified = true;  // loading counts as a change of the text
    m_currentFile = path;
    rememberFolderOf(path);
}

void LintaroWindow::saveScript() {
    if (!m_currentFile.isEmpty()) {
        writeScript(m_currentFile);
        return;
    }
    // Without a current file the chosen path is written (".ini" added to a name without an
    // extension) but does not become current.
    saveScriptToChosenPath();
}

void LintaroWindow::saveScriptAs() {
    const QString path = m_dialogs->fileToSave(this, dialogFolder());
    // withIniExtension adds ".ini" to any other ending, e.g. "a.txt" becomes "a.txt.ini". The path
    // written does not become the current file.
    if (!path.isEmpty()) writeScript(withIniExtension(path));
}

void LintaroWindow::saveScriptToChosenPath() {
    const QString path = m_dialogs->fileToSave(this, dialogFolder());
    // Only a name without any extension gains ".ini": "a.txt" stays as it is, and "追大小2" becomes
    // "追大小2.ini".
    if (!path.isEmpty()) writeScript(withExtensionOrIni(path));
}

bool LintaroWindow::writeScript(const QString& path) {
    const QString text = m_edit->toPlainText();
    // With a loaded file, an unchanged text gives back the original bytes; any other text becomes
    // GBK with CR LF line ends.
    const std::string bytes = m_loaded ? m_loaded->bytesFor(text) : scriptBytesFromText(text);
    if (!writeFileAtomically(toFsPath(path), bytes)) {
        m_dialogs->inform(this, QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path));
        return false;
    }
    // Only a successful write clears the flag, so a failed save still leads to the question when
    // the window closes.
    m_modified = false;
    rememberFolderOf(path);
    return true;
}

void LintaroWindow::checkSyntax() {
    const CheckResult result = checkScript(checkerTextFromText(m_edit->toPlainText()),
                                           QFileInfo(m_currentFile).fileName().toStdString());
    if (result.foundProblem()) selectLine(result.line);
    m_dialogs->inform(this, QString::fromStdString(result.message));
}

void LintaroWindow::selectLine(int line) {
    const QTextBlock block = m_edit->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    // The anchor stays at the start of the block, so the whole line is selected.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}

void LintaroWindow::copyAll() { QApplication::clipboard()->setText(m_edit->toPlainText()); }

void LintaroWindow::cutAll() {
    // The whole text is copied first; the box is cleared afterwards, whatever it held.
    copyAll();
    m_edit->clear();
    m_modified = true;
}

void LintaroWindow::chooseFont() {
    // The current text colour is taken from the box's palette, so the dialog starts from what is
    // shown.
    const FontChoice current{m_edit->font(), m_edit->palette().color(QPalette::Text)};
    const auto chosen = m_dialogs->chooseFont(this, current);
    if (!chosen) return;
    m_edit->setFont(chosen->font);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, chosen->colour);
    m_edit->setPalette(palette);
}

void LintaroWindow::randomBackground() {
    // Reseeded on every click before the three channels are drawn.
    m_random.reseed();
    const int red = static_cast<int>(m_random.between(0, 255));
    const int green = static_cast<int>(m_random.between(0, 255));
    const int blue = static_cast<int>(m_random.between(0, 255));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, QColor(red, green, blue));
    m_edit->setPalette(palette);
}

void LintaroWindow::appendCode(const QString& code) {
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(code);
    // The code is inserted at the end of the text with no separator added, and the visible cursor
    // is moved there.
    m_edit->setTextCursor(cursor);
}

void LintaroWindow::closeEvent(QCloseEvent* event) {
    // Answering No closes without saving. Answering Yes always asks for a path, even when a file
    // is current.
    if (m_modified && m_dialogs->confirmSaveChanges(this)) {
        const QString path = m_dialogs->fileToSave(this, dialogFolder());
        // A failed write keeps the window open so the text is not lost.
        if (!path.isEmpty() && !writeScript(withIniExtension(path))) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

}  // namespace brennix::editor
