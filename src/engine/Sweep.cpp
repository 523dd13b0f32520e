/*
 * Checks, enumerates and prints a settings sweep over a fixed table of "setting" keys, each tagged
 * with the kind of value it accepts. Grid text is parsed key by key against that table, then the
 * whole grid is checked for repeats and size. A combination is never stored; it is rebuilt from
 * its index by mixed-radix division over the value lists. Replays get a combination through a
 * round trip of the engine's settings via an IniFile, and ranked summaries print as TAB-separated
 * lines in the grid's key order.
 */
#include "engine/Sweep.h"

#include "core/Text.h"
#include "engine/Engine.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace brennix {
namespace {

// Switch takes exactly "0" or "1", Number a plain number, Range either one plain number or two
// joined by a dash.
enum class ValueKind { Switch, Number, Range };

struct SweepableKey {
    const char* key;
    ValueKind kind;
    const char* caption;
};

// The keys of section "setting" that change how a replay bets. The tick lists ("lb1" ..
// "lb5") hold commas, the grid's own separator, and stay with --set.
constexpr std::array<SweepableKey, 23> kSweepableKeys = {{
    {"shfb", ValueKind::Number, "输后翻倍"},
    {"gjy", ValueKind::Number, "翻倍次数上限"},
    {"tzsl", ValueKind::Number, "投注数量"},
    {"tzbl", ValueKind::Range, "投注比列"},
    {"bliu", ValueKind::Number, "保留数量"},
    {"ss", ValueKind::Number, "损失多少算输"},
    {"tzsj", ValueKind::Range, "投注时间"},
    {"yxbdd", ValueKind::Switch, "游戏币达到多少后停止挂机"},
    {"yxbddn", ValueKind::Number, "停止挂机的游戏币上限"},
    {"yxbsy", ValueKind::Switch, "游戏币少于多少后停止挂机"},
    {"yxbsyn", ValueKind::Number, "停止挂机的游戏币下限"},
    {"hot", ValueKind::Number, "热号统计标准"},
    {"lys3", ValueKind::Number, "冷3余"},
    {"lys4", ValueKind::Number, "冷4余"},
    {"lys5", ValueKind::Number, "冷5余"},
    {"lys6", ValueKind::Number, "冷6余"},
    {"lys7", ValueKind::Number, "冷7余"},
    {"qz28", ValueKind::Number, "模式测试开奖"},
    {"all", ValueKind::Number, "手动梭哈限制"},
    {"pl", ValueKind::Switch, "是否开启赔率分析"},
    {"plzq", ValueKind::Number, "赔率刷新周期"},
    {"yybh", ValueKind::Switch, "打开语音报号功能"},
    {"download", ValueKind::Number, "下载历史数据"},
}};

// Matching ignores case and returns the table's own spelling, so "SHFB" resolves to the entry
// "shfb".
const SweepableKey* findKey(std::string_view key) {
    for (const auto& known : kSweepableKeys)
        if (equalsIgnoreCase(key, known.key)) return &known;
    return nullptr;
}

// Digits with an optional sign and fraction: the numbers a settings box takes.
bool isPlainNumber(std::string_view text) {
    // One leading sign is dropped, so a lone "-" has no digits left and is refused; "1." and ".5"
    // pass, "1.2.3" and "" fail.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    bool digits = false, point = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool valueFits(ValueKind kind, const std::string& value) {
    switch (kind) {
        case ValueKind::Switch:
            return value == "0" || value == "1";
        case ValueKind::Number:
            return isPlainNumber(value);
        case ValueKind::Range: {
            // The search starts at 1 so that a leading minus is a sign, not the separator: "-5-10"
            // splits into "-5" and "10", and "10" alone is one number.
            const auto dash = value.find('-', 1);
            if (dash == std::string::npos) return isPlainNumber(value);
            return isPlainNumber(std::string_view(value).substr(0, dash)) &&
                   isPlainNumber(std::string_view(value).substr(dash + 1));
        }
    }
    return false;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> sweepableKeys() {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& known : kSweepableKeys) keys.emplace_back(known.key, known.caption);
    return keys;
}

bool checkSweepValue(const std::string& key, const std::string& value, std::string& error) {
    const SweepableKey* known = findKey(key);
    if (!known) {
        error = "unknown or unsweepable setting " + key;
        return false;
    }
    if (!valueFits(known->kind, value)) {
        error = "bad value \"" + value + "\" for setting " + key;
        return false;
    }
    return true;
}

bool parseSweepKey(std::string_view text, SweepKey& out, std::string& error) {
    const auto equals = text.find('=');
    // A missing "=" or an empty key (text starting with "=") is refused before any lookup.
    if (equals == std::string_view::npos || equals == 0) {
        error = "bad grid " + std::string(text) + " (expected KEY=V1,V2,...)";
        return false;
    }
    const std::string key(text.substr(0, equals));
    const SweepableKey* known = findKey(key);
    if (!known) {
        error = "unknown or unsweepable setting " + key;
        return false;
    }
    // Stores the table's spelling, so a grid built here compares and writes one form of each key
    // however it was typed.
    out.key = known->key;
    out.values = splitText(text.substr(equals + 1), ",");
    for (const auto& value : out.values)
        if (!checkSweepValue(out.key, value, error)) return false;
    return true;
}

bool checkSweepGrid(const std::vector<SweepKey>& grid, std::string& error) {
    for (std::size_t i = 0; i < grid.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (grid[i].key == grid[j].key) {
                error = "setting " + grid[i].key + " is swept twice";
                return false;
            }
    if (grid.empty()) {
        error = "sweep needs at least one --grid KEY=V1,V2,...";
        return false;
    }
    long long combinations = 1;
    // The product is tested after each key and stops as soon as the limit is passed: value counts
    // 10, 10, 101 give 100, then 10100, which is refused.
    for (const auto& key : grid) {
        combinations *= static_cast<long long>(key.values.size());
        if (combinations > kMaxSweepCombinations) {
            error = "the grid has more than " + std::to_string(kMaxSweepCombinations) +
                    " combinations";
            return false;
        }
    }
    return true;
}

long long sweepCombinations(const std::vector<SweepKey>& grid) {
    // An empty grid counts as zero combinations, not as the empty product one.
    long long combinations = grid.empty() ? 0 : 1;
    for (const auto& key : grid) combinations *= static_cast<long long>(key.values.size());
    return combinations;
}

SweepCombination sweepCombination(const std::vector<SweepKey>& grid, long long index) {
    SweepCombination out(grid.size());
    // Walks keys from last to first, taking the index modulo each list's size, so the last key
    // changes fastest. With values {1,2} then {a,b,c}, index 4 gives 4%3=1 (b), then 4/3=1 and
    // 1%2=1 (2), so (2, b). Every key needs at least one value, since its size is the divisor.
    for (std::size_t k = grid.size(); k-- > 0;) {
        const auto n = static_cast<long long>(grid[k].values.size());
        out[k] = {grid[k].key, grid[k].values[static_cast<std::size_t>(index % n)]};
        index /= n;
    }
    return out;
}

void applySweepCombination(Engine& engine, const SweepCombination& combination) {
    if (combination.empty()) return;
    Settings& settings = engine.settings();
    IniFile ini;
    // The current settings are written out first, so keys outside the combination keep their
    // values when the ini is loaded back.
    settings.save(ini);
    for (const auto& [key, value] : combination) {
        // Each value goes both to the engine's override and into the ini copy; the ini copy is
        // what load parses into the settings fields.
        engine.overrideSetting(key, value);
        ini.set(kSettingSection, key, value);
    }
    // The script assignments are copied out and put back after load, so the reload from the ini
    // cannot change them.
    const auto advancedScripts = settings.advancedScripts;  // not in section "setting"
    settings.load(ini);
    settings.advancedScripts = advancedScripts;
}

void rankSweepRows(std::vector<SweepRow>& rows) {
    // std::sort is not stable, so the index tie-break is what keeps equal profits in grid order
    // and the output repeatable.
    std::sort(rows.begin(), rows.end(), [](const SweepRow& a, const SweepRow& b) {
        if (a.summary.profit != b.summary.profit) return a.summary.profit > b.summary.profit;
        return a.index < b.index;
    });
}

std::string sweepHeader(const std::vector<SweepKey>& grid) {
    std::string out;
    // Each key is followed by a TAB; the summary columns here must stay in the order sweepLine
    // writes them.
    for (const auto& key : grid) out += key.key + "\t";
    return out +
           "rounds\tbets\twins\tlosses\tprofit\tmax_drawdown\tlongest_losing_streak\t"
           "max_multiplier\tstopped_by";
}

std::string sweepLine(const std::vector<SweepKey>& grid, const SweepRow& row) {
    std::string out;
    // The values are rebuilt from row.index, so that index must lie within this grid's
    // combinations.
    for (const auto& [key, value] : sweepCombination(grid, row.index)) out += value + "\t";
    const BacktestSummary& s = row.summary;
    return out + std::to_string(s.rounds) + "\t" + std::to_string(s.bets) + "\t" +
           std::to_string(s.wins) + "\t" + std::to_string(s.losses) + "\t" +
           formatNumber(s.profit) + "\t" + formatNumber(s.maxDrawdown) + "\t" +
           std::to_string(s.longestLosingStreak) + "\t" + formatNumber(s.maxMultiplier) + "\t" +
           s.stoppedBy;
}

}  // namespace brennix
