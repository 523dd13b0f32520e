/*
 * Reads and writes the user's settings in the INI file and keeps the seconds and page counts
 * within range. load clears the three stake boxes, reads each key of section "setting", the tick
 * lists and the advanced script names, then calls keepInRange last. save writes section "setting"
 * back, with switches as "1" or "0".
 */
#include "core/Settings.h"

#include "core/Text.h"

namespace brennix {
namespace {

constexpr const char* kTickKeys[5] = {"lb1", "lb2", "lb3", "lb4", "lb5"};

bool readSwitch(const IniFile& ini, const char* key) {
    // A switch is on only when its text is exactly "1"; a missing key or any other text reads as
    // off.
    return ini.get(kSettingSection, key) == "1";
}

// A whole number kept to 0 .. max; the text as written when it is in range.
std::string wholeInRange(const std::string& text, long long max) {
    const double value = readNumber(text);
    // A text already in range comes back as written, so a fraction stays: with max 86400, "90000"
    // gives "86400", "-5" gives "0" and "30" stays "30".
    if (value > static_cast<double>(max)) return std::to_string(max);
    if (value < 0) return "0";
    return text;
}

// "a-b" with both ends in range; a single number as above.
std::string rangeInRange(const std::string& text, long long max) {
    const auto dash = text.find('-');
    if (dash == std::string::npos) return wholeInRange(text, max);
    const auto parts = splitText(text, "-");
    // Each end is checked on its own, and the text is rebuilt only when one end changed:
    // "10-90000" gives "10-86400".
    const std::string low = wholeInRange(parts[0], max), high = wholeInRange(parts[1], max);
    if (low == parts[0] && high == parts[1]) return text;
    return (parts[0].empty() ? "" : low) + "-" + high;
}

}  // namespace

std::string settingInRange(std::string_view key, const std::string& value) {
    // An empty value stays empty rather than being read as 0.
    if (value.empty()) return value;
    if (equalsIgnoreCase(key, "qz28") || equalsIgnoreCase(key, "plzq"))
        return wholeInRange(value, kMaxSettingSeconds);
    if (equalsIgnoreCase(key, "tzsj")) return rangeInRange(value, kMaxSettingSeconds);
    if (equalsIgnoreCase(key, "download")) return wholeInRange(value, kMaxDownloadPages);
    return value;
}

void Settings::keepInRange() {
    download = settingInRange("download", download);
    testSeconds = settingInRange("qz28", testSeconds);
    betMoment = settingInRange("tzsj", betMoment);
    oddsPeriod = settingInRange("plzq", oddsPeriod);
}

void Settings::setStakeAmount(const std::string& text) {
    m_stakeAmount = text;
    // Only a non-empty text clears the other two boxes; emptying this one leaves them as they are.
    if (!text.empty()) m_stakeRatio.clear(), m_reserve.clear();
}

void Settings::setStakeRatio(const std::string& text) {
    m_stakeRatio = text;
    if (!text.empty()) m_stakeAmount.clear(), m_reserve.clear();
}

void Settings::setReserve(const std::string& text) {
    m_reserve = text;
    if (!text.empty()) m_stakeAmount.clear(), m_stakeRatio.clear();
}

std::string Settings::lossPercentText() const {
    return lossPercent >= 1 && lossPercent <= 100 ? std::to_string(lossPercent) + "%" : "";
}

std::vector<bool> parseTicks(const std::string& value) {
    // Item i sets row i: an empty item leaves its row unticked; only the text after the
    // last comma is no item.
    std::vector<bool> ticks;
    auto items = splitText(value, ",");
    // Dropping the empty tail makes "1,0,1," three items; "1,,1" gives true, false, true.
    if (!items.empty() && items.back().empty()) items.pop_back();
    for (const auto& item : items) ticks.push_back(readNumber(item) == 1);
    return ticks;
}

std::string formatTicks(const std::vector<bool>& ticks) {
    std::string out;
    // Each flag gets its own trailing comma, which parseTicks drops again when reading.
    for (bool tick : ticks) out += tick ? "1," : "0,";
    return out;
}

void Settings::load(const IniFile& ini) {
    auto get = [&](const char* key) { return ini.get(kSettingSection, key); };
    download = get("download");
    hot = get("hot");
    allInLimit = get("all");
    oddsAnalysis = readSwitch(ini, "pl");
    stopAbove = readSwitch(ini, "yxbdd");
    stopAboveAmount = get("yxbddn");
    stopBelow = readSwitch(ini, "yxbsy");
    stopBelowAmount = get("yxbsyn");
    voice = readSwitch(ini, "yybh");
    notifications = get("zmtz") != "0";
    testSeconds = get("qz28");
    // Loading writes the three stake boxes in this order, so the last non-empty one wins.
    m_stakeAmount.clear(), m_stakeRatio.clear(), m_reserve.clear();
    setStakeAmount(get("tzsl"));
    setStakeRatio(get("tzbl"));
    doubleAfterLoss = get("shfb");
    betMoment = get("tzsj");
    raiseCap = get("gjy");
    oddsPeriod = get("plzq");
    setReserve(get("bliu"));
    std::string ss = get("ss");
    long long percent = readWhole(ss);
    // readWhole truncates, so "50.9" selects 50; an empty, zero or above-100 value selects
    // nothing.
    lossPercent = !ss.empty() && percent >= 1 && percent <= 100 ? static_cast<int>(percent) : 0;
    for (int i = 0; i < 5; ++i) ticks[i] = parseTicks(get(kTickKeys[i]));
    for (int n = 0; n < 28; ++n)
        advancedScripts[n] = ini.get(kAdvancedSection, "h" + std::to_string(n));
    // The range checks run after every key is read, so the fields hold the values that are
    // actually used.
    keepInRange();
}

void Settings::save(IniFile& ini) const {
    auto put = [&](const char* key, const std::string& value) {
        ini.set(kSettingSection, key, value);
    };
    auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    put("download", download);
    put("hot", hot);
    put("all", allInLimit);
    put("pl", flag(oddsAnalysis));
    put("yxbdd", flag(stopAbove));
    put("yxbddn", stopAboveAmount);
    put("yxbsy", flag(stopBelow));
    put("yxbsyn", stopBelowAmount);
    put("yybh", flag(voice));
    put("tzsl", m_stakeAmount);
    put("tzbl", m_stakeRatio);
    put("shfb", doubleAfterLoss);
    put("tzsj", betMoment);
    put("gjy", raiseCap);
    put("plzq", oddsPeriod);
    put("bliu", m_reserve);
    put("qz28", testSeconds);
    // No selection is written as an empty text, which load reads back as 0.
    put("ss", lossPercent ? std::to_string(lossPercent) : "");
    for (int i = 0; i < 5; ++i) put(kTickKeys[i], formatTicks(ticks[i]));
    // load treats any text but "0" as on, so a missing key leaves notifications on.
    put("zmtz", flag(notifications));
}

}  // namespace brennix
