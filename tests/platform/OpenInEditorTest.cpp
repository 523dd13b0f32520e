// Which program opens a file for editing: a PATH of fake programs that record how they were
// called stands in for the desktop.

#include "platform/OpenInEditor.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace brennix::platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class OpenInEditorTest : public ::testing::Test {
  protected:
    // A program on the fake PATH that writes its arguments, one a line, to NAME.args and
    // exits with `status`.
    void fakeProgram(const std::string& name, int status) {
        const fs::path program = m_bin.path() / name;
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                               << (m_bin.path() / (name + ".args")).string() << "'\nexit " << status
                               << "\n";
        ::chmod(program.c_str(), 0755);
    }
    // The arguments a fake program was called with, or nothing when it was not called.
    std::optional<std::string> calledWith(const std::string& name) const {
        std::ifstream in(m_bin.path() / (name + ".args"));
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    test::TempDir m_bin;
    ScopedVariable m_path{"PATH", m_bin.path().c_str()};
    ScopedVariable m_visual{"VISUAL", nullptr};
    ScopedVariable m_editor{"EDITOR", nullptr};
    const fs::path m_file = "/some folder/it's \"sever\".ini";
};

TEST_F(OpenInEditorTest, TheDesktopsApplicationComesFirst) {
    fakeProgram("xdg-open", 0);
    fakeProgram("gedit", 0);
    EXPECT_TRUE(openInEditor(m_file));
    EXPECT_EQ(calledWith("xdg-open"), m_file.string() + "\n");  // one argument, as it is
    EXPECT_FALSE(calledWith("gedit"));
}

TEST_F(OpenInEditorTest, AGraphicalEditorWhenXdgOpenFindsNothing) {
    fakeProgram("xdg-open", 3);
    fakeProgram("mousepad", 0);
    fakeProgram("x-terminal-emulator", 0);
    EXPECT_TRUE(openInEditor(m_file));
    EXPECT_TRUE(calledWith("xdg-open"));
    EXPECT_EQ(calledWith("mousepad"), m_file.string() + "\n");
    EXPECT_FALSE(calledWith("x-terminal-emulator"));
}

// A terminal editor never runs without a terminal: it is started inside one.
TEST_F(OpenInEditorTest, ATerminalEditorRunsInsideATerminal) {
    const ScopedVariable editor("EDITOR", "nano -w");
    fakeProgram("xdg-open", 4);
    fakeProgram("x-terminal-emulator", 0);
    fakeProgram("nano", 0);
    EXPECT_TRUE(openInEditor(m_file));
    EXPECT_EQ(calledWith("x-terminal-emulator"), "-e\nnano\n-w\n" + m_file.string() + "\n");
    EXPECT_FALSE(calledWith("nano"));
}

TEST_F(OpenInEditorTest, VisualBeforeEditorThenTheSystemsChoice) {
    {
        const ScopedVariable visual("VISUAL", "vim");
        const ScopedVariable editor("EDITOR", "nano");
        const auto commands = editorCommands("f.ini");
        ASSERT_GE(commands.size(), 4u);
        EXPECT_EQ(commands.front(), (std::vector<std::string>{"xdg-open", "f.ini"}));
        const std::vector<std::vector<std::string>> last(commands.end() - 3, commands.end());
        EXPECT_EQ(last, (std::vector<std::vector<std::string>>{
                            {"x-terminal-emulator", "-e", "vim", "f.ini"},
                            {"x-terminal-emulator", "-e", "nano", "f.ini"},
                            {"x-terminal-emulator", "-e", "sensible-editor", "f.ini"}}));
    }
    const auto commands = editorCommands("f.ini");
    EXPECT_EQ(commands.back(),
              (std::vector<std::string>{"x-terminal-emulator", "-e", "sensible-editor", "f.ini"}));
    EXPECT_NE(commands[commands.size() - 2].front(), "x-terminal-emulator");
}

TEST_F(OpenInEditorTest, FailsWhenNothingCanShowTheFile) {
    EXPECT_FALSE(openInEditor(m_file));  // nothing on the PATH
    fakeProgram("xdg-open", 3);
    fakeProgram("x-terminal-emulator", 1);  // no display for the terminal
    EXPECT_FALSE(openInEditor(m_file));
    EXPECT_TRUE(calledWith("x-terminal-emulator"));
}

}  // namespace
}  // namespace brennix::platform
