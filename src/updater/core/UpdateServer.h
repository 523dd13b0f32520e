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

// The two program files and the two tables; each is written only when its signature at
// serverPath + ".sig" verifies for its path, the published version and its bytes.
inline constexpr PublishedFile kMainProgram{"/pay/updata/Brennix.exe", "Brennix", "Brennix.exe"};
inline constexpr PublishedFile kEditorProgram{"/pay/updata/Lintaro.exe", "Lintaro", "Lintaro.exe"};
inline constexpr PublishedFile kSetTable{"/pay/updata/set.txt", "set.ini", "set.ini"};
inline constexpr PublishedFile kSiteTable{"/pay/updata/sever.txt", "sever.ini", "sever.ini"};

// The URL of `path` on the server named by the setting: "host:port", "http://host" or
// "https://host/base" (a trailing "/" is dropped; without a scheme, http is meant).
std::string serverUrl(std::string_view server, std::string_view path);

// A version text as it is compared and stored: blanks trimmed at both ends, then 1 to 32 of
// [0-9A-Za-z._-]. Nothing for any other text.
std::optional<std::string> versionText(std::string_view text);

// The published version of a version page: the text between the leading "v" and the first
// "=" after it, as versionText makes it. Nothing when the page does not begin with "v", has
// no "=", or the version is no version text (it is written into config.ini).
std::optional<std::string> publishedVersion(std::string_view page);

// Compares two version texts part by part between the dots: the leading digits of a part
// as a number ("1.10" is newer than "1.9"), then the rest of the part as text; a missing
// part counts as 0 ("1.2" equals "1.2.0"). Negative, 0 or positive as a is older than,
// equal to or newer than b.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace brennix::updater
