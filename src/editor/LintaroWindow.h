#pragma once
// The script editor's window: the reference list, the edit box, the menus and the tool bar.

#include "EditorDialogs.h"
#include "ScriptFile.h"
#include "core/Random.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QPlainTextEdit;

namespace brennix::editor {

class ReferenceList;

inline constexpr const char* kWindowTitle = "Tavlo幸运28辅助专用脚本编辑器v1.0";

class LintaroWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Null dialogs means the real Qt dialogs.
    explicit LintaroWindow(std::unique_ptr<EditorDialogs> dialogs = nullptr,
                           QWidget* parent = nullptr);
    ~LintaroWindow() override;

    // The commands of the menus and the tool bar.
    void newScript();
    void openScript();
    void openScriptFile(const QString& path);  // "打开" without the dialog (a file to start with)
    void saveScript();              // menu: to the current file, else to a chosen path
    void saveScriptAs();            // menu: to a chosen path, ".ini" added
    void saveScriptToChosenPath();  // tool bar: always asks; ".ini" added to a bare name
    void checkSyntax();
    void copyAll();
    void cutAll();
    void chooseFont();
    void randomBackground();
    void appendCode(const QString& code);

    QPlainTextEdit* editBox() const { return m_edit; }
    ReferenceList* referenceList() const { return m_reference; }
    const QString& currentFile() const { return m_currentFile; }
    bool isModified() const { return m_modified; }
    Random& random() { return m_random; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    void buildToolBar();
    QString dialogFolder() const;
    void rememberFolderOf(const QString& path);
    // Writes the edit box to the path; on failure tells the user and keeps the flag.
    bool writeScript(const QString& path);
    void selectLine(int line);

    std::unique_ptr<EditorDialogs> m_dialogs;
    QPlainTextEdit* m_edit;
    ReferenceList* m_reference;
    QString m_currentFile;
    QString m_folder;
    std::optional<LoadedScript> m_loaded;
    bool m_modified = false;
    Random m_random;
};

}  // namespace brennix::editor
