#include "EditorDialogs.h"

#include "FontColourDialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace brennix::editor {
namespace {

QString scriptFilter() { return QStringLiteral("Tavlo脚本文件(*.ini);;所有文件(*)"); }

}  // namespace

// Qt puts the program's name into an empty title unless a display name is set; an empty one
// leaves every title as it is.
void allowEmptyWindowTitles() { QGuiApplication::setApplicationDisplayName(QStringLiteral("")); }

QString QtEditorDialogs::fileToOpen(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, scriptFilter());
}

QString QtEditorDialogs::fileToSave(QWidget* parent, const QString& folder) {
    // No default suffix: the name is used exactly as chosen.
    return QFileDialog::getSaveFileName(parent, QString(), folder, scriptFilter());
}

void QtEditorDialogs::inform(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtEditorDialogs::confirmSaveChanges(QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"),
                    QStringLiteral("检测到脚本已修改，是否保存？"),
                    QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

std::optional<FontChoice> QtEditorDialogs::chooseFont(QWidget* parent, const FontChoice& current) {
    FontColourDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

}  // namespace brennix::editor
