/*
 * Builds server URLs and reads and orders version texts. versionText limits a text's length and
 * characters, and publishedVersion cuts it out of the version page. compareVersions walks two
 * texts dot by dot through nextPart, and compareParts compares a part's leading digits as a number
 * through compareNumbers, then its rest as text.
 */
#include "updater/core/UpdateServer.h"

#include "core/Text.h"

#include <algorithm>

namespace brennix::updater {
namespace {

constexpr std::size_t kMaxVersionChars = 32;

bool versionChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c == '.' || c == '_' || c == '-';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two digit runs as numbers of any length: leading zeros dropped, then the longer is larger.
int compareNumbers(std::string_view a, std::string_view b) {
    while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
    // After stripping, "007" equals "7", and "10" beats "9" by its length, so runs longer than any
    // integer type still compare.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

int compareParts(std::string_view a, std::string_view b) {
    const auto digitsOf = [](std::string_view part) {
        std::size_t n = 0;
        while (n < part.size() && isDigit(part[n])) ++n;
        return n;
    };
    const std::size_t da = digitsOf(a), db = digitsOf(b);
    // A part with no leading digits counts as 0, so "" against "0" compares equal: "1.2" equals
    // "1.2.0". "1a" against "1b" ties on 1 and is then decided by "a" against "b".
    const int numbers = compareNumbers(da ? a.substr(0, da) : "0", db ? b.substr(0, db) : "0");
    if (numbers != 0) return numbers;
    const int rest = a.substr(da).compare(b.substr(db));
    return rest < 0 ? -1 : rest > 0 ? 1 : 0;
}

// The part of a version text before the next dot, and the text after that dot.
std::string_view nextPart(std::string_view& text) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    // With no dot left the rest becomes empty: "1.2" yields "1", then "2", then empty parts.
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    return part;
}

}  // namespace

std::string serverUrl(std::string_view server, std::string_view path) {
    std::string base = trimmed(server);
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.find("://") == std::string::npos) base = "http://" + base;
    return base + std::string(path);
}

std::optional<std::string> versionText(std::string_view text) {
    std::string version = trimmed(text);
    if (version.empty() || version.size() > kMaxVersionChars ||
        !std::all_of(version.begin(), version.end(), versionChar))
        return std::nullopt;
    return version;
}

std::optional<std::string> publishedVersion(std::string_view page) {
    if (page.empty() || page.front() != 'v') return std::nullopt;
    // Only the first few bytes can hold a version: the search for "=" stays short.
    const std::string_view head = page.substr(1, kMaxVersionChars * 4);
    const std::size_t end = head.find('=');
    if (end == std::string_view::npos) return std::nullopt;
    return versionText(head.substr(0, end));
}

int compareVersions(std::string_view a, std::string_view b) {
    // The loop ends only when both texts are used up; the shorter side keeps giving empty parts,
    // which count as 0.
    while (!a.empty() || !b.empty()) {
        const std::string_view partA = nextPart(a), partB = nextPart(b);
        if (const int order = compareParts(partA, partB); order != 0) return order;
    }
    return 0;
}

}  // namespace brennix::updater
