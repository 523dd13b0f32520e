/*
 * Converts scripts between their file form (GBK, CR LF line ends) and the edit box form (QString,
 * "\n" line ends). It also handles the ".ini" naming rules and a record of a loaded file. Saving
 * goes through checkerTextFromText, so the checker and the file see the same line ends.
 * LoadedScript returns the original bytes for an unedited text, which avoids writing back any
 * differences the conversions introduce.
 */
#include "ScriptFile.h"

#include "core/Text.h"

#include <QFileInfo>

#include <utility>

namespace brennix::editor {
namespace {

const QString kFileLineEnd = QStringLiteral("\r\n");
const QString kBoxLineEnd = QStringLiteral("\n");

// Every "\n" becomes "\r\n".
QString withFileLineEnds(QString text) { return text.replace(kBoxLineEnd, kFileLineEnd); }

}  // namespace

QString textFromScriptBytes(const std::string& gbkBytes) {
    // Only CR LF pairs are collapsed; a lone CR stays in the text.
    return QString::fromStdString(gbkToUtf8(gbkBytes)).replace(kFileLineEnd, kBoxLineEnd);
}

std::string scriptBytesFromText(const QString& text) {
    return utf8ToGbk(checkerTextFromText(text));
}

std::string checkerTextFromText(const QString& text) {
    return withFileLineEnds(text).toStdString();
}

QString withIniExtension(const QString& path) {
    // The comparison ignores case, so "A.INI" stays as it is.
    return path.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)
               ? path
               : path + QStringLiteral(".ini");
}

QString withExtensionOrIni(const QString& path) {
    // QFileInfo takes the suffix after the last dot of the file name, so "a.b" is kept unchanged.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".ini") : path;
}

LoadedScript::LoadedScript(std::string bytes, QString shownText)
    : m_bytes(std::move(bytes)), m_shownText(std::move(shownText)) {}

std::string LoadedScript::bytesFor(const QString& text) const {
    // The whole text must match exactly; a single edited character re-encodes everything.
    return text == m_shownText ? m_bytes : scriptBytesFromText(text);
}

}  // namespace brennix::editor
