/*
 * Reads and writes the algorithm-search settings under section "config" of the given ini file, and
 * turns them into the numbers a SearchRequest runs with. Loading keeps the defaults when the
 * category or a condition key is malformed. Saving writes every key, normalizing the category with
 * validCategory and writing each condition as "checked,operator,value". requestOf converts the
 * typed offset and row-count texts, and maps an offset too large for a whole number to LLONG_MAX.
 */
#include "analysis/SearchSettings.h"

#include "analysis/SearchCategory.h"
#include "core/IniFile.h"
#include "core/Text.h"

#include <algorithm>
#include <climits>

namespace brennix::analysis {
namespace {

constexpr const char* kSection = "config";

bool isWholeText(const std::string& text) {
    // Digits only, with no sign or point; empty text is refused.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// "checked,operator,value": checked is "1" or "0", operator 0..2.
std::optional<SearchCondition> parseCondition(const std::string& text) {
    const auto first = text.find(',');
    if (first == std::string::npos) return std::nullopt;
    // Everything after the second comma is kept as the value, commas included: "1,2,5,7" gives
    // checked, operator 2, value "5,7".
    const auto second = text.find(',', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const std::string checked = text.substr(0, first);
    const std::string comparison = text.substr(first + 1, second - first - 1);
    if (checked != "0" && checked != "1") return std::nullopt;
    // The digit check comes first, so readWhole only sees digits. The operator must be below
    // ComparisonCount.
    if (!isWholeText(comparison) || readWhole(comparison) >= ComparisonCount) return std::nullopt;
    return SearchCondition{checked == "1", readInt(comparison), text.substr(second + 1)};
}

}  // namespace

SearchSettings loadSearchSettings(const std::filesystem::path& setIni) {
    const IniFile ini = IniFile::load(setIni);
    SearchSettings settings;
    settings.largestOffset = ini.get(kSection, "搜索期数");
    settings.scoredRows = ini.get(kSection, "计算期数");
    const std::string category = ini.get(kSection, "搜索类别");
    // Non-digit text keeps category 0; a digit index out of range, such as "9", falls back to
    // BigSmall.
    if (isWholeText(category)) settings.category = validCategory(readWhole(category));
    for (int s = 0; s < StatisticCount; ++s) {
        // Each statistic's caption is its key name.
        if (auto condition = parseCondition(ini.get(kSection, statisticCaptions()[s])))
            settings.conditions[s] = *condition;
    }
    return settings;
}

bool saveSearchSettings(const std::filesystem::path& setIni, const SearchSettings& settings) {
    IniFile ini = IniFile::load(setIni);
    ini.set(kSection, "搜索期数", settings.largestOffset);
    ini.set(kSection, "计算期数", settings.scoredRows);
    ini.set(kSection, "搜索类别", std::to_string(validCategory(settings.category)));
    for (int s = 0; s < StatisticCount; ++s) {
        const SearchCondition& c = settings.conditions[s];
        ini.set(kSection, statisticCaptions()[s],
                std::string(c.checked ? "1" : "0") + "," + std::to_string(c.comparison) + "," +
                    c.value);
    }
    return ini.save();
}

SearchRequest requestOf(const SearchSettings& settings) {
    SearchRequest request;
    // An offset too large for a whole number is beyond every history, not 0: the range
    // check refuses it.
    const std::string text = trimmed(settings.largestOffset);
    const auto digits = std::count_if(text.begin(), text.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
    // At 9.2e18 and above the value is near LLONG_MAX. More than 18 digits with a positive value
    // also counts as huge: "99999999999999999999" (20 digits) becomes LLONG_MAX.
    const bool huge = readNumber(text) >= 9.2e18 || (digits > 18 && readNumber(text) > 0);
    request.largestOffset = huge ? LLONG_MAX : readWhole(settings.largestOffset);
    // The scored-row count has no such guard.
    request.scoredRows = readWhole(settings.scoredRows);
    request.category = validCategory(settings.category);
    request.conditions = settings.conditions;
    return request;
}

}  // namespace brennix::analysis
