#pragma once
// The update server: its paths, the files it publishes and where they go, the version page.

#include <optional>
#include <string>
#include <string_view>

namespace brennix::updater {

inline constexpr const char* kVersionPath = "/pay/banben.asp";

// One file the server publishes: its path there, its name beside the program, and the name
// the log shows.
struct PublishedFile {
    const char* serverPath;
    const char* localName;
    const char* label;
};

// The two program files (replaced only with a valid signature at serverPath + ".sig").
inline constexpr PublishedFile kMainProgram{"/pay/updata/Brennix.exe", "Brennix", "Brennix.exe"};
inline constexpr PublishedFile kEditorProgram{"/pay/updata/Lintaro.exe", "Lintaro", "Lintaro.exe"};
// The two tables, written as the server sends them.
inline constexpr PublishedFile kSetTable{"/pay/updata/set.txt", "set.ini", "set.ini"};
inline constexpr PublishedFile kSiteTable{"/pay/updata/sever.txt", "sever.ini", "sever.ini"};

// The URL of `path` on the server named by the setting: "host:port", "http://host" or
// "https://host/base" (a trailing "/" is dropped; without a scheme, http is meant).
std::string serverUrl(std::string_view server, std::string_view path);

// The published version of a version page (GBK bytes): the text between the leading "v"
// and the first "=" after it ("" without "="), as UTF-8. Nothing when the page does not
// begin with "v", or when the version holds a control character (it is written into
// config.ini, where a line break would add keys).
std::optional<std::string> publishedVersion(std::string_view page);

}  // namespace brennix::updater
