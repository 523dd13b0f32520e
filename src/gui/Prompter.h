#pragma once
// Every question and message box of the window goes through a Prompter, so tests can
// answer them without blocking. DialogPrompter shows real dialogs.

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace brennix::gui {

enum class InputKind { Text, Integer, Number };

class Prompter {
  public:
    virtual ~Prompter() = default;
    // An input box; nullopt when cancelled. Texts are UTF-8.
    virtual std::optional<std::string> ask(const std::string& title, const std::string& prompt,
                                           const std::string& initial, InputKind kind) = 0;
    // A message box with an OK button.
    virtual void inform(const std::string& title, const std::string& text) = 0;
    // A message box with OK and Cancel; true for OK.
    virtual bool confirm(const std::string& title, const std::string& text) = 0;
    // An open-file dialog; empty when closed without a choice.
    virtual std::string openFile(const std::string& title, const std::string& folder,
                                 const std::string& filter) = 0;
    // A save-file dialog; empty when closed without a choice.
    virtual std::string saveFile(const std::string& title, const std::string& suggested,
                                 const std::string& filter) = 0;
};

class DialogPrompter : public Prompter {
  public:
    explicit DialogPrompter(QWidget* parent) : m_parent(parent) {}
    std::optional<std::string> ask(const std::string& title, const std::string& prompt,
                                   const std::string& initial, InputKind kind) override;
    void inform(const std::string& title, const std::string& text) override;
    bool confirm(const std::string& title, const std::string& text) override;
    std::string openFile(const std::string& title, const std::string& folder,
                         const std::string& filter) override;
    std::string saveFile(const std::string& title, const std::string& suggested,
                         const std::string& filter) override;

  private:
    QWidget* m_parent;
};

// Opens a file in the user's editor; when no editor can be started, a box titled "提示" names
// the file, so the user can open it by hand.
void openInEditorOrSayWhere(Prompter& prompter, const std::filesystem::path& file);

// "\r\n" line breaks of the program's texts as the dialogs show them.
QString dialogText(const std::string& utf8);

}  // namespace brennix::gui
