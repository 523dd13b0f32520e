#pragma once
// The algorithm-search settings kept in set.ini beside the program, section "config".

#include "analysis/AlgorithmSearch.h"

#include <filesystem>

namespace brennix::analysis {

struct SearchSettings {
    std::string largestOffset;  // "搜索期数" as typed
    std::string scoredRows;     // "计算期数" as typed
    int category = 0;           // "搜索类别"
    SearchConditions conditions;
};

// A missing or malformed key leaves its field at the default (unchecked, first operator,
// empty value, first category).
SearchSettings loadSearchSettings(const std::filesystem::path& setIni);
// False when the file could not be written.
bool saveSearchSettings(const std::filesystem::path& setIni, const SearchSettings& settings);

// The request a search runs with; non-numeric entries read as 0.
SearchRequest requestOf(const SearchSettings& settings);

}  // namespace brennix::analysis
