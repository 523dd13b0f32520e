#include "platform/OpenInEditor.h"

#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace brennix::platform {
namespace {

constexpr auto kSettleTime = std::chrono::milliseconds(1000);

// Graphical editors of the common desktops, tried when xdg-open found no application.
const char* const kGraphicalEditors[] = {"gnome-text-editor", "gedit", "kate", "kwrite",
                                         "mousepad",          "pluma", "xed",  "featherpad",
                                         "leafpad",           "geany", "xedit"};

// Editors that are still open; reaped on the next call so none is left a zombie.
std::vector<pid_t>& runningEditors() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapFinishedEditors() {
    auto& pids = runningEditors();
    std::erase_if(pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// $VISUAL or $EDITOR as words ("emacs -nw" is a program and an option); no shell sees it.
std::vector<std::string> words(const char* text) {
    std::vector<std::string> out;
    std::istringstream in(text ? text : "");
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Starts the command; true when it is still running after the settle time or ended well.
bool run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + kSettleTime;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    runningEditors().push_back(pid);
    return true;
}

}  // namespace

std::vector<std::vector<std::string>> editorCommands(const std::filesystem::path& file) {
    const std::string path = file.string();
    std::vector<std::vector<std::string>> commands{{"xdg-open", path}};
    for (const char* editor : kGraphicalEditors) commands.push_back({editor, path});
    std::vector<std::vector<std::string>> terminalEditors;
    for (const char* variable : {"VISUAL", "EDITOR"})
        if (auto editor = words(std::getenv(variable)); !editor.empty())
            terminalEditors.push_back(std::move(editor));
    terminalEditors.push_back({"sensible-editor"});
    for (auto& editor : terminalEditors) {
        std::vector<std::string> command{"x-terminal-emulator", "-e"};
        command.insert(command.end(), editor.begin(), editor.end());
        command.push_back(path);
        commands.push_back(std::move(command));
    }
    return commands;
}

bool openInEditor(const std::filesystem::path& file) {
    reapFinishedEditors();
    for (const auto& command : editorCommands(file))
        if (run(command)) return true;
    return false;
}

}  // namespace brennix::platform
