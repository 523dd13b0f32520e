#pragma once
// Program folders for the tests: config.ini keys, scripts, and the folders several tests
// share (a fake site's, the backtests' scripts), and a program folder of its own per test.

#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace brennix::test {

using SettingList = std::vector<std::pair<std::string, std::string>>;

// Sets the keys in config.ini's [setting], keeping every other line.
inline void writeSettings(const std::filesystem::path& dir, const SettingList& keys) {
    std::filesystem::create_directories(dir);
    IniFile config = IniFile::load(dir / "config.ini");
    for (const auto& [key, value] : keys) config.set("setting", key, value);
    config.save();
}

// Writes Script/`file` with the UTF-8 `text` as the GBK bytes a script file holds.
inline void writeScript(const std::filesystem::path& dir, const std::string& file,
                        const std::string& text) {
    writeBytes(dir / "Script" / file, utf8ToGbk(text));
}

// The demo betting settings: stake 1000, doubling after a loss up to three times, the bet
// moment 20 to 30 seconds before the draw, "系统算法大小" ticked with the bet method
// "系统算法", two history pages.
inline const SettingList& demoBetting() {
    static const SettingList keys = {{"download", "2"},
                                     {"tzsl", "1000"},
                                     {"shfb", "2"},
                                     {"gjy", "3"},
                                     {"tzsj", "20-30"},
                                     {"lb1", "0,0,0,0,0,0,0,0,0,0,0,1,"},
                                     {"lb4", "0,1,0,0,0,0,0,0,"}};
    return keys;
}

// The test game's quick betting: the demo betting with a draw every 5 seconds and the bet 2
// to 3 seconds before it (a later key of the list wins).
inline SettingList testGameBetting() {
    SettingList keys = demoBetting();
    keys.insert(keys.end(), {{"qz28", "5"}, {"tzsj", "2-3"}});
    return keys;
}

// A folder set up to play a fake site: the site's address in sever.ini and the demo betting.
// `siteSettings`: what the site's game needs besides (RunningFake::settings).
inline void writeSiteFolder(const std::filesystem::path& root, const std::string& section,
                            const std::string& host, const SettingList& siteSettings = {}) {
    std::filesystem::create_directories(root);
    IniFile servers = IniFile::load(root / "sever.ini");
    servers.set(section, "sever", host);
    servers.save();
    writeSettings(root, demoBetting());
    writeSettings(root, siteSettings);
}

// The script game of the backtests: a draw every `drawSeconds`, the bet `betSecond`
// seconds before it, 1000 coins by the bet method "脚本算法", doubling after a loss up to 4
// times; `script` is the one script (Script/`file`).
inline void writeScriptGameFolder(const std::filesystem::path& dir, const std::string& file,
                                  const std::string& script, int drawSeconds, int betSecond) {
    writeScript(dir, file, script);
    const std::string moment = std::to_string(betSecond) + "-" + std::to_string(betSecond);
    writeSettings(dir, {{"qz28", std::to_string(drawSeconds)},
                        {"tzsj", moment},
                        {"tzsl", "1000"},
                        {"shfb", "2"},
                        {"gjy", "4"},
                        {"lb3", "1,"},
                        {"lb4", "0,0,1,0,0,0,0,0,"}});
}

// One script that stakes 13, a draw every 10 seconds, the bet 3 seconds before it.
inline void writeBetOn13Folder(const std::filesystem::path& dir) {
    writeScriptGameFolder(dir, "B13.ini", "[]\r\n压号(13)\r\n", 10, 3);
}

// A big/small script, a draw every 5 seconds, the bet 2 seconds before it.
inline void writeBigSmallFolder(const std::filesystem::path& dir) {
    writeScriptGameFolder(dir, "BS.ini", "如果[号码(1)>13]\r\n压大()\r\n否则[]\r\n压小()\r\n", 5, 2);
}

// A program folder of its own for the test: the program's files are read from and written
// to it while the object lives.
class ProgramFolder {
  public:
    ProgramFolder() { setProgramDir(m_dir.path()); }
    ~ProgramFolder() { setProgramDir({}); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    const std::filesystem::path& path() const { return m_dir.path(); }

  private:
    TempDir m_dir;
};

}  // namespace brennix::test
