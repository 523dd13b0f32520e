#pragma once
// A program folder set up to play a fake site: the site's address in sever.ini and the
// demo betting settings in config.ini (stake 1000, doubling after a loss up to three
// times, the bet moment 20 to 30 seconds before the draw, "系统算法大小" ticked with the
// bet method "系统算法", two history pages).

#include "core/IniFile.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace brennix::test {

using SettingList = std::vector<std::pair<std::string, std::string>>;

// The demo betting settings, as keys of config.ini's [setting].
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

// `siteSettings`: what the site's game needs besides (RunningFake::settings).
inline void writeSiteFolder(const std::filesystem::path& root, const std::string& section,
                            const std::string& host, const SettingList& siteSettings = {}) {
    IniFile servers = IniFile::load(root / "sever.ini");
    servers.set(section, "sever", host);
    servers.save();
    IniFile config = IniFile::load(root / "config.ini");
    for (const auto& [key, value] : demoBetting()) config.set("setting", key, value);
    for (const auto& [key, value] : siteSettings) config.set("setting", key, value);
    config.save();
}

}  // namespace brennix::test
