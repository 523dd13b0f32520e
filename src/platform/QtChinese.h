#pragma once
// Qt's own texts (the buttons of message boxes and input boxes, file dialogs, the context
// menus of text fields) in Chinese, like the rest of the programs. The translations come
// with the system's Qt (Debian qt6-translations-l10n). Header only: the three Qt programs
// include it, and the platform library itself stays free of Qt.

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace brennix::platform {

// Installs qtbase_zh_CN on the application; false when the system lacks it (Qt's texts then
// stay in English).
inline bool installQtChinese(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

}  // namespace brennix::platform
