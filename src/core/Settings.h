#pragma once
// The user's settings as the window's controls hold them; config.ini beside the program
// is read into them at start and written only by "保存设置".

#include "core/IniFile.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {

inline constexpr const char* kSettingSection = "setting";
inline constexpr const char* kAdvancedSection = "对号配置";

class Settings {
  public:
    // Boxes of section "setting" (texts as typed).
    std::string download;         // "download" 下载历史数据
    std::string hot;              // "hot" 热号统计标准
    std::string allInLimit;       // "all" 手动梭哈限制
    bool oddsAnalysis = false;    // "pl" 是否开启赔率分析
    bool stopAbove = false;       // "yxbdd" 游戏币达到多少后停止挂机
    std::string stopAboveAmount;  // "yxbddn"
    bool stopBelow = false;       // "yxbsy" 游戏币少于多少后停止挂机
    std::string stopBelowAmount;  // "yxbsyn"
    bool voice = false;           // "yybh" 打开语音报号功能
    bool notifications = true;    // "zmtz" 桌面通知 (on unless switched off)
    std::string testSeconds;      // "qz28" 模式测试开奖
    std::string doubleAfterLoss;  // "shfb" 输后翻倍
    std::string betMoment;        // "tzsj" 投注时间
    std::string raiseCap;         // "gjy" 翻倍次数上限
    std::string oddsPeriod;       // "plzq" 赔率刷新周期
    int lossPercent = 0;          // "ss": 1..100 selects "N%"; 0 selects nothing

    // The three stake boxes clear each other: a non-empty text empties the other two.
    const std::string& stakeAmount() const { return m_stakeAmount; }  // "tzsl" 投注数量
    const std::string& stakeRatio() const { return m_stakeRatio; }    // "tzbl" 投注比列
    const std::string& reserve() const { return m_reserve; }          // "bliu" 保留数量
    void setStakeAmount(const std::string& text);
    void setStakeRatio(const std::string& text);
    void setReserve(const std::string& text);

    // Tick marks of the five lists ("lb1" .. "lb5"): system, removal, scripts, bet methods,
    // auxiliary settings. Missing items are unticked.
    std::array<std::vector<bool>, 5> ticks;

    // Section "对号配置": the script name of each advanced-check row ("h0" .. "h27").
    std::array<std::string, 28> advancedScripts;

    // The "损失多少算输" text: "N%" or empty when nothing is selected.
    std::string lossPercentText() const;

    // Reads every key; seconds and counts out of range are brought into it (settingInRange),
    // so the boxes show what is used.
    void load(const IniFile& ini);
    // Brings the seconds and counts typed into the boxes into range, before a save.
    void keepInRange();
    // Writes every key of section "setting" in table order.
    void save(IniFile& ini) const;

  private:
    std::string m_stakeAmount, m_stakeRatio, m_reserve;
};

// Seconds a countdown can run down: a day. Larger values would never reach 0, as the
// countdown's number form cannot step below 10^13.
inline constexpr long long kMaxSettingSeconds = 86400;
// History pages a download reads at most (20 draws each): a million draws.
inline constexpr long long kMaxDownloadPages = 50'000;

// The value of a key of section "setting" as it is used: "qz28", "plzq" and both ends of
// "tzsj" kept to 0 .. kMaxSettingSeconds, "download" to 0 .. kMaxDownloadPages. A value in
// range, an empty value and every other key come back unchanged.
std::string settingInRange(std::string_view key, const std::string& value);

// "1,0,1," <-> tick flags.
std::vector<bool> parseTicks(const std::string& value);
std::string formatTicks(const std::vector<bool>& ticks);

}  // namespace brennix
