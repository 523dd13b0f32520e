#pragma once
// Shared pieces of the GUI tests: a Prompter that answers from a script and records every
// question, and a program folder in a temporary directory.

#include "Prompter.h"
#include "core/Paths.h"

#include <QTemporaryDir>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace brennix::gui::test {

class ScriptedPrompter : public Prompter {
  public:
    struct Question {
        std::string kind, title, text, initial;
    };
    std::deque<std::optional<std::string>> answers;  // for ask(); none left: cancel
    std::deque<bool> confirmations;                  // for confirm(); none left: OK
    std::vector<Question> asked;
    std::string pickedFile;  // for openFile()
    std::string savedFile;   // for saveFile()

    std::optional<std::string> ask(const std::string& title, const std::string& prompt,
                                   const std::string& initial, InputKind) override {
        asked.push_back({"ask", title, prompt, initial});
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void inform(const std::string& title, const std::string& text) override {
        asked.push_back({"inform", title, text, {}});
    }
    bool confirm(const std::string& title, const std::string& text) override {
        asked.push_back({"confirm", title, text, {}});
        if (confirmations.empty()) return true;
        const bool ok = confirmations.front();
        confirmations.pop_front();
        return ok;
    }
    std::string openFile(const std::string& title, const std::string&,
                         const std::string&) override {
        asked.push_back({"open", title, {}, {}});
        return pickedFile;
    }
    std::string saveFile(const std::string& title, const std::string&,
                         const std::string&) override {
        asked.push_back({"save", title, {}, {}});
        return savedFile;
    }
};

// A program folder of its own for each test.
struct ProgramFolder {
    QTemporaryDir dir;
    ProgramFolder() { setProgramDir(dir.path().toStdString()); }
    ~ProgramFolder() { setProgramDir({}); }
    std::filesystem::path path() const { return dir.path().toStdString(); }
};

}  // namespace brennix::gui::test
