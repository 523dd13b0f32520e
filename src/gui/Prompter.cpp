/*
 * Qt dialogs behind the Prompter interface, plus two helpers. DialogPrompter shows each prompt
 * over m_parent: ask builds a one-line input with an optional validator, inform and confirm go
 * through plainBox, and the file choosers wrap QFileDialog. All text arrives as UTF-8 std::string
 * and is converted at the edge; message and prompt texts have CRLF turned into LF first.
 */
#include "Prompter.h"

#include "platform/OpenInEditor.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace brennix::gui {

void openInEditorOrSayWhere(Prompter& prompter, const std::filesystem::path& file) {
    // When no editor could be started, the user is told the path instead; the CRLF in the message
    // becomes a single line break through dialogText.
    if (platform::openInEditor(file)) return;
    prompter.inform("提示", "找不到可用的文本编辑器,请手动打开此文件:\r\n" + file.string());
}

// Text written with CRLF line ends shows as single line breaks in Qt's widgets.
QString dialogText(const std::string& utf8) {
    return QString::fromStdString(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

namespace {

// A box whose text is shown as plain text: what a site, the partner site or the update
// server wrote can carry markup, which must never become a live link or a picture.
QMessageBox::StandardButton plainBox(QWidget* parent, const std::string& title,
                                     const std::string& text,
                                     QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title), dialogText(text),
                    buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // exec returns the clicked standard button as an int, which is cast back for the callers'
    // comparisons.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

// Returns std::nullopt when the dialog is cancelled or closed, and otherwise the edited text as
// UTF-8.
std::optional<std::string> DialogPrompter::ask(const std::string& title, const std::string& prompt,
                                               const std::string& initial, InputKind kind) {
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(dialogText(prompt));
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* edit = new QLineEdit(QString::fromStdString(initial));
    // The initial value is selected so that typing replaces it.
    edit->selectAll();
    QValidator* validator = nullptr;
    // The validators are owned by the edit; kinds other than Integer and Number accept any text.
    if (kind == InputKind::Integer) validator = new QIntValidator(edit);
    if (kind == InputKind::Number) validator = new QDoubleValidator(edit);
    if (validator) {
        validator->setLocale(QLocale::c());  // "1.5", whatever the desktop's language
        edit->setValidator(validator);
    }
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return edit->text().toStdString();
}

void DialogPrompter::inform(const std::string& title, const std::string& text) {
    plainBox(m_parent, title, text, QMessageBox::Ok);
}

bool DialogPrompter::confirm(const std::string& title, const std::string& text) {
    return plainBox(m_parent, title, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

std::string DialogPrompter::openFile(const std::string& title, const std::string& folder,
                                     const std::string& filter) {
    // QFileDialog gives an empty string when the user cancels, so the caller then gets an empty
    // path.
    return QFileDialog::getOpenFileName(m_parent, QString::fromStdString(title),
                                        QString::fromStdString(folder),
                                        QString::fromStdString(filter))
        .toStdString();
}

std::string DialogPrompter::saveFile(const std::string& title, const std::string& suggested,
                                     const std::string& filter) {
    return QFileDialog::getSaveFileName(m_parent, QString::fromStdString(title),
                                        QString::fromStdString(suggested),
                                        QString::fromStdString(filter))
        .toStdString();
}

}  // namespace brennix::gui
