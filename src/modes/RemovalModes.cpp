/*
 * Fills the removal table with predictions derived from the draw history and builds the system row
 * "战神模式" from three removal rows. Helpers in the anonymous namespace turn `DrawInputs` values
 * (sums `s(k)`, digits `a`/`b`/`c`) into single results, tail groups or remainder classes.
 * `predictRemovalModes` writes the rows in a fixed order and reseeds the random source once
 * beforehand. The "战神模式" step reads row 15's cell text, so row 15 must already be set when it
 * runs. `chanceReport` then logs violet lines from the loss streaks of both tables and from the
 * newest draws.
 */
#include "modes/RemovalModes.h"

#include "core/IniFile.h"
#include "core/MessageLog.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "modes/DrawInputs.h"
#include "modes/ModeTable.h"
#include "modes/SystemModes.h"

#include <algorithm>
#include <utility>

namespace brennix {
namespace {

using modes::DrawInputs;
using modes::rangeSet;
using modes::remainderClass;
using modes::remove;
using modes::tailGroup;

// For modulus 5 this gives "lys5", the same key that `removalSettingsFrom`, `readColdDepth` and
// `writeColdDepth` use.
std::string coldDepthKey(int modulus) { return "lys" + std::to_string(modulus); }

// A prediction of one result; a result outside 0 .. 27 keeps its text.
Prediction single(int n) {
    if (n >= 0 && n < 28) {
        ResultSet set;
        set.set(static_cast<std::size_t>(n));
        return Prediction::of(set);
    }
    // For example, 30 becomes the literal ",30,", so `contains` never matches it.
    return Prediction::fromText("," + std::to_string(n) + ",");
}

// Row 1 "去位差号码": 2·s_0 − s_1 folded into 0 .. 27.
int stepFold(const DrawInputs& in) {
    // With every sum in 0 .. 27 the raw value lies in −27 .. 54, so one add or one subtract is
    // enough. For example, s_0 = 3 and s_1 = 20 give −14, which folds to 14.
    int n = 2 * in.s(0) - in.s(1);
    if (n < 0) n += 28;
    if (n >= 28) n -= 28;
    return n;
}

// Row 5 "去最冷尾数": the last new tail met walking from the newest draw, at most ten.
std::optional<int> coldestTail(const DrawInputs& in) {
    bool seen[10] = {};
    int found = 0, last = -1;
    // The walk stops once all ten tails are met, so the result is the tail whose latest appearance
    // is oldest. For example, newest sums 12, 22, 5 give 5.
    for (int k = 0; k < in.rows() && found < 10; ++k) {
        const int t = in.s(k) % 10;
        if (seen[t]) continue;
        seen[t] = true;
        ++found;
        last = t;
    }
    return last < 0 ? std::nullopt : std::optional<int>(last);
}

// Rows 6 .. 10: the d-th distinct remainder mod m met walking from the newest draw (or the
// last one met when the history holds fewer); nothing when d is 0.
std::optional<int> coldRemainder(const DrawInputs& in, int m, long long depth) {
    bool seen[7] = {};
    int found = 0, last = -1;
    for (int k = 0; k < in.rows(); ++k) {
        // A depth of 0 breaks at once and yields nothing. For example, with m = 3, depth 2 and
        // sums 4, 7, 9, the walk meets 1, skips 7's repeated 1, then meets 0 and returns 0.
        if (found >= depth || found == m) break;  // all m met: nothing more can be appended
        const int r = in.s(k) % m;
        if (seen[r]) continue;
        seen[r] = true;
        ++found;
        last = r;
    }
    return last < 0 ? std::nullopt : std::optional<int>(last);
}

// Row 16 "去历史号码": the first digits of the rows indexed by s_0, s_1 and s_2.
int historyNumber(const DrawInputs& in) { return in.a(in.s(0)) + in.a(in.s(1)) + in.a(in.s(2)); }

// Row 18 "去个冷号": one pick among the results not drawn in the `hot` newest draws, plus
// one empty member (the split of a list that starts with a comma), which gives ",,".
Prediction coldNumber(const DrawInputs& in, long long hot, Random& random) {
    ResultSet remaining = rangeSet(0, 27);
    const long long examined = std::min<long long>(hot, in.rows());
    for (int k = 0; k < examined; ++k) remove(remaining, in.s(k));
    // This is why 0 leaves the pool once the window passes the history's end.
    if (hot > in.rows()) remove(remaining, 0);  // rows beyond the history read as 0
    const long long j = static_cast<long long>(remaining.count());
    // Pick 1 gives ",,". Any larger pick p counts down to the (p − 1)-th remaining result in
    // ascending order; for example, remaining {3, 9} with pick 3 gives 9.
    long long pick = random.between(1, j + 1);
    if (pick == 1) return Prediction::fromText(",,");
    for (int n = 0; n < 28; ++n) {
        if (remaining.test(static_cast<std::size_t>(n)) && --pick == 1) return single(n);
    }
    return Prediction::fromText(",,");
}

// Row 19 "去头尾余数": a class chosen by s_0 mod 3 from the digits of rows 0 and 26.
ResultSet headTail(const DrawInputs& in) {
    // This reads row 26, so the caller only calls it when the history holds more than 26 rows.
    switch (in.s(0) % 3) {
        case 0:
            return remainderClass((in.a(0) + in.a(26)) % 5, 5);
        case 1:
            return remainderClass((in.b(0) + in.b(26)) % 6, 6);
        default:
            return remainderClass((in.c(0) + in.c(26)) % 7, 7);
    }
}

// z mod 3, z being the digits of a list read as one decimal number (the digit sum mod 3).
int digitsMod3(const std::string& list) {
    // Summing the digits gives the same remainder mod 3 as the whole number. For example, ",3,,3,"
    // sums to 6, which gives 0.
    int sum = 0;
    for (char ch : list)
        if (ch >= '0' && ch <= '9') sum += ch - '0';
    return sum % 3;
}

}  // namespace

ResultSet warGodSet(int x, int y, const std::string& random7Text) {
    const int z3 = digitsMod3(random7Text);
    ResultSet set = remainderClass(x % 3, 3);
    // Worked case: x = 5 and z3 = 2 collide with x mod 3 = 2, so class 0 is taken instead.
    set |= remainderClass(z3 != x % 3 ? z3 : (z3 + 1) % 3, 3);
    set |= remainderClass(x % 4, 4);
    // With x = 5 and y = 9, both are 1 mod 4, so class 2 is used.
    set |= remainderClass(y % 4 != x % 4 ? y % 4 : (y + 1) % 4, 4);
    remove(set, x);
    remove(set, y);
    return set;
}

const std::vector<std::string>& removalModeNames() {
    static const std::vector<std::string> names = {
        "去本期号码", "去位差号码", "去随机号码", "去本期尾数", "去随机尾数", "去最冷尾数",
        "去冷号3余",  "去冷号4余",  "去冷号5余",  "去冷号6余",  "去冷号7余",  "去随机3余",
        "去随机4余",  "去随机5余",  "去随机6余",  "去随机7余",  "去历史号码", "去个边",
        "去个冷号",   "去头尾余数", "去历史余数"};
    return names;
}

RemovalSettings readRemovalSettings(const std::filesystem::path& configPath) {
    return removalSettingsFrom(IniFile::load(configPath));
}

RemovalSettings removalSettingsFrom(const IniFile& ini) {
    RemovalSettings settings;
    // Each depth is stored at index m − 3, matching `RemovalSettings::depthFor`.
    for (int m = 3; m <= 7; ++m)
        settings.coldDepth[static_cast<std::size_t>(m - 3)] =
            readWhole(ini.get(kSettingSection, coldDepthKey(m)));
    settings.hot = readWhole(ini.get(kSettingSection, "hot"));
    return settings;
}

std::string coldDepthPrompt(int modulus) {
    return "设置" + std::to_string(modulus) + "余冷余数倒数位数";
}

long long readColdDepth(const std::filesystem::path& configPath, int modulus) {
    return readWhole(readIniValue(configPath, kSettingSection, coldDepthKey(modulus)));
}

bool writeColdDepth(const std::filesystem::path& configPath, int modulus, long long depth) {
    // A modulus outside 3 .. 7 is refused without writing, so only the keys "lys3" .. "lys7" can
    // be written.
    if (modulus < 3 || modulus > 7) return false;
    return writeIniValue(configPath, kSettingSection, coldDepthKey(modulus), std::to_string(depth));
}

void predictRemovalModes(ModeTable& removal, ModeTable& system, const DrawHistory& history,
                         const RemovalSettings& settings, Random& random) {
    using namespace remrow;
    const DrawInputs in(history);
    // Every random row below draws from the one sequence that starts at this reseed.
    random.reseed();
    auto put = [&removal](int row, const ResultSet& set) {
        removal.setPrediction(row, Prediction::of(set));
    };

    removal.setPrediction(Newest, single(in.s(0)));
    const int x = stepFold(in);
    removal.setPrediction(StepFold, single(x));
    removal.setPrediction(RandomNumber, single(static_cast<int>(random.between(6, 21))));
    put(NewestTail, tailGroup(in.s(0) % 10));
    put(RandomTail, tailGroup(static_cast<int>(random.between(0, 9))));
    for (int m = 3; m <= 7; ++m) {
        // When `coldRemainder` yields nothing (depth 0 or no history), the row keeps its previous
        // prediction. The same holds for the coldest-tail row and for the head-tail row.
        if (auto r = coldRemainder(in, m, settings.depthFor(m)))
            put(Cold3 + m - 3, remainderClass(*r, m));
    }
    if (auto t = coldestTail(in)) put(ColdestTail, tailGroup(*t));
    for (int m = 3; m <= 7; ++m)
        put(Random3 + m - 3, remainderClass(static_cast<int>(random.between(0, m - 1)), m));
    const int y = historyNumber(in);
    removal.setPrediction(History, single(y));
    // This must follow the `Random7` write above, because the cell text it reads comes from that
    // row.
    system.setPrediction(
        sysrow::WarGod,
        Prediction::of(warGodSet(x, y, removal.cellText(Random7, modecol::Prediction))));
    const int r = static_cast<int>(random.between(0, 19));
    // Values 0 .. 9 stay as they are and 10 .. 19 shift to 18 .. 27, so the pick lands on one of
    // the two edges.
    removal.setPrediction(Edge, single(r > 9 ? r + 8 : r));
    removal.setPrediction(ColdNumber, coldNumber(in, settings.hot, random));
    if (in.rows() > 26) put(HeadTail, headTail(in));
    put(HistoryRemainder, remainderClass(in.s(6) % 3, 3));
    // Each table emits once after the whole batch, as `setPrediction` leaves emitting to the
    // caller.
    removal.cellsChanged.emit();
    system.cellsChanged.emit();
}

void chanceReport(const ModeTable& system, const ModeTable& removal, const DrawHistory& history,
                  MessageLog& log) {
    auto line = [&log](const std::string& text) { log.log(text, colour::kViolet); };
    // A row index past the table's end counts as not losing.
    auto losing = [](const ModeTable& table, int row) {
        return row < table.rowCount() && table.row(row).lossStreak.value() >= 1;
    };
    // The "35余" line is only logged when the three-way condition fails.
    if (losing(system, sysrow::BigSmall) && losing(system, sysrow::MiddleEdge) &&
        losing(system, sysrow::OddEven))
        line("大小中边单双有机会");
    else if (losing(system, sysrow::Mod35))
        line("35余机会");

    using namespace remrow;
    static const std::pair<int, const char*> kRemovalLines[] = {
        {Newest, "去本期号码机会"},       {StepFold, "去位差号码机会"},
        {RandomNumber, "去随机号码机会"}, {RandomTail, "去随机尾数机会"},
        {History, "去历史号码机会"},      {Edge, "去个边号码机会"},
        {ColdNumber, "去随机冷号机会"},   {ColdestTail, "去最冷尾数机会"}};
    for (const auto& [row, text] : kRemovalLines)
        if (losing(removal, row)) line(text);

    const DrawInputs in(history);
    const int s0 = in.s(0);
    if (s0 > 21 || s0 < 6) line("去0-3.24-27号码机会");
    if (in.s(1) == in.s(2)) line("去连续连号机会");
    const int t = s0 % 10;
    // A negative issue digit is read as 0 here.
    if (t == std::max(0, in.issueLastDigit(1))) line("去期号尾数机会");
    if (t == in.c(1)) line("去第3位尾数机会");
    if (t == in.a(1)) line("去第1位尾数机会");
    if (t == in.b(1)) line("去第2位尾数机会");
    if (t == (in.s(1) + in.s(2)) % 10) line("去第12期尾数相加机会");
}

}  // namespace brennix
