#pragma once
// The 21 built-in removal modes: each names a small set of results it expects not to be
// drawn next. Five of them are tuned by the cold-remainder depths "lys3" .. "lys7" and one
// by the hot window "hot" of config.ini. The system mode "战神模式" is built from removal
// results and is therefore computed here, as is the chance report after a live draw.

#include "core/GameRules.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brennix {

class DrawHistory;
class IniFile;
class MessageLog;
class ModeTable;
class Random;

namespace remrow {
enum RemovalRow : int {
    Newest = 0,
    StepFold,
    RandomNumber,
    NewestTail,
    RandomTail,
    ColdestTail,
    Cold3,
    Cold4,
    Cold5,
    Cold6,
    Cold7,
    Random3,
    Random4,
    Random5,
    Random6,
    Random7,
    History,
    Edge,
    ColdNumber,
    HeadTail,
    HistoryRemainder,
    RemovalRowCount
};
}  // namespace remrow

// The names of the removal modes in table order ("去本期号码" ... "去历史余数").
const std::vector<std::string>& removalModeNames();

// The keys a removal computation reads: the cold-remainder depths for the moduli 3 .. 7
// ("lys3" .. "lys7") and the hot window ("hot"); absent or non-numeric keys read as 0.
struct RemovalSettings {
    std::array<long long, 5> coldDepth{};  // index modulus - 3
    long long hot = 0;
    long long depthFor(int modulus) const {
        return coldDepth[static_cast<std::size_t>(modulus - 3)];
    }
};

// Reads the six keys from config.ini in one pass over the file.
RemovalSettings readRemovalSettings(const std::filesystem::path& configPath);
RemovalSettings removalSettingsFrom(const IniFile& config);

// The cold-remainder menu items "冷3余" .. "冷7余": the prompt text ("设置3余冷余数倒数位数"),
// its prefill (the key's current value) and the write of the answer.
std::string coldDepthPrompt(int modulus);
long long readColdDepth(const std::filesystem::path& configPath, int modulus);
bool writeColdDepth(const std::filesystem::path& configPath, int modulus, long long depth);

// System row "战神模式" from x (removal row 1), y (removal row 16) and the text of removal
// row 15, whose digits read as one number z: classes x mod 3, z mod 3 (or the next class
// when it equals x's), x mod 4, y mod 4 (or the next when it equals x's), without x and y.
ResultSet warGodSet(int x, int y, const std::string& random7Text);

// Recomputes the removal predictions in the order 0 .. 4, 6 .. 10, 5, 11 .. 16, then the
// system row "战神模式", then 17 .. 20. The random rows draw after one reseed.
void predictRemovalModes(ModeTable& removal, ModeTable& system, const DrawHistory& history,
                         const RemovalSettings& settings, Random& random);

// The chance lines after a live or test draw (never during the history download).
void chanceReport(const ModeTable& system, const ModeTable& removal, const DrawHistory& history,
                  MessageLog& log);

}  // namespace brennix
