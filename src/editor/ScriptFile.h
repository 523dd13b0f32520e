#pragma once
// Script files as the editor sees them: GBK bytes with CR LF line ends outside, a QString
// with "\n" line ends inside the edit box.

#include <QString>

#include <string>

namespace brennix::editor {

// The file's bytes as the edit box shows them (line ends become "\n").
QString textFromScriptBytes(const std::string& gbkBytes);

// The edit box text as file bytes: GBK, every line ending in CR LF.
std::string scriptBytesFromText(const QString& text);

// The edit box text as the checker reads it: UTF-8 with CR LF line ends.
std::string checkerTextFromText(const QString& text);

// The path with ".ini" added, unless it already ends with it.
QString withIniExtension(const QString& path);
// The path as chosen, with ".ini" added when the file name has no extension at all, so that
// a script saved as "追大小2" is one Brennix lists.
QString withExtensionOrIni(const QString& path);

// A file as it was read and the text the edit box made of it, so that an unchanged text is
// written back byte for byte even where the round trip through the box is not exact (lone CR
// or LF, bytes that are not GBK, characters the box normalises).
class LoadedScript {
  public:
    LoadedScript(std::string bytes, QString shownText);

    // The bytes to write for the given edit box text.
    std::string bytesFor(const QString& text) const;

  private:
    std::string m_bytes;
    QString m_shownText;
};

}  // namespace brennix::editor
