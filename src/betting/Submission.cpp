// The submission of the board, and the test game, which logs in, makes up its history
// and takes its stakes locally.

#include "betting/AutoBetting.h"
#include "betting/ExpectedValue.h"
#include "board/BetBoard.h"
#include "core/DrawHistory.h"
#include "core/GameRules.h"
#include "core/MessageLog.h"
#include "core/Random.h"
#include "core/RoundParameters.h"
#include "core/StatusBar.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace brennix {
namespace {

constexpr const char* kTestBalance = "500000000";
constexpr long long kFirstTestIssue = 100000;
// More pages than this would only exhaust memory; a million made-up draws is plenty.
constexpr long long kMaxTestPages = 50'000;
// Bets older than this many open issues never settled (a site that lost them).
constexpr std::size_t kMaxSentBets = 64;
// Without a balance shown no stake and no total may exceed this.
constexpr double kStakeCeiling = 1e12;
// No stake above this is ever sent, whatever balance a page shows: every whole number up
// to it is exact as a double and fits a long long.
constexpr double kLargestStake = 9e15;

// A box amount as the whole stake the forms send; only a finite amount from 0 up to the
// largest stake is converted, anything else (refused before sending) gives 0.
long long wholeStake(double amount) {
    if (!(amount >= 0 && amount <= kLargestStake)) return 0;
    return static_cast<long long>(amount);
}

}  // namespace

// Each variant the game's name contains has its sender; a name without one sends nothing.
void AutoBetting::submitBet() {
    if (const std::string problem = stakeProblem(); !problem.empty()) {
        m_testBetAmounts.fill(0);
        m_c.log.log("本轮投注未发送: " + problem, colour::kRed);
        return;
    }
    const std::string gameId = m_c.gameId();
    if (gameId.find("28") != std::string::npos) send28();
    if (gameId.find("16") != std::string::npos) {
        m_c.board.recordLastBet();
        BetSlip slip = makeSlip(16);
        if (m_submitter) m_submitter->submit(slip);
        slipSent(slip);
    }
    if (gameId.find("10") != std::string::npos) {
        BetSlip slip = makeSlip(10);
        if (m_submitter) m_submitter->submit(slip);
        slipSent(slip);
    }
}

BetSlip AutoBetting::makeSlip(int variant) const {
    BetSlip slip;
    slip.variant = variant;
    for (int n = 0; n < BetBoard::kBoxes; ++n) {
        const auto i = static_cast<std::size_t>(n);
        slip.boxes[i] = m_c.board.boxText(n);
        slip.stakes[i] = wholeStake(m_c.board.amount(n));
    }
    // The open issue follows the newest completed draw: a pending row on top is the open
    // issue itself (a second bet in the same round goes to the same issue).
    slip.issue = std::to_string(m_c.history.newestDrawnIssue() + 1);
    slip.total = m_c.board.totalText();
    PayoutRule rule;
    rule.wholeCoins = m_c.gameId() == kTestGameId;
    if (!rule.wholeCoins && m_tables.issueOdds) rule.liveOdds = m_tables.issueOdds(slip.issue);
    slip.ev = expectedValue(slip, rule);
    return slip;
}

double AutoBetting::boardExpectedValue() const {
    return makeSlip(static_cast<int>(variantOf(m_c.gameId()))).ev;
}

// The bet goes into the log with its expected value, which the settlement writes into the
// journal with the multiplier it was sent with.
void AutoBetting::slipSent(const BetSlip& slip) {
    SentBet& sent = m_sentBets[slip.issue];
    sent.ev += slip.ev;  // a game that sends two slips for one issue
    sent.multiplier = m_c.parameters.value(param::Multiplier);
    while (m_sentBets.size() > kMaxSentBets) m_sentBets.erase(m_sentBets.begin());
    m_c.log.log("第" + slip.issue + "期投注 " + slip.total + "，期望盈亏 " + evText(slip.ev),
                colour::kGrey);
    betSubmitted.emit(slip);
}

// Why the board must not be sent ("" when it may): a stake that is no number or below 0,
// or a stake or total above the balance a site shows (above the stake ceiling without one;
// the test game refuses what its local balance cannot cover itself, with its own box).
std::string AutoBetting::stakeProblem() const {
    const std::string shown = m_c.statusBar.field(3);
    const bool balanceKnown =
        m_c.gameId() != kTestGameId && (shown == "0" || readNumber(shown) != 0);
    const double limit = balanceKnown ? std::min(balance(), kLargestStake) : kStakeCeiling;
    const std::string limitText = (balanceKnown ? "余额" : "上限") + formatNumber(limit);
    for (int n = 0; n < BetBoard::kBoxes; ++n) {
        const double amount = m_c.board.amount(n);
        if (!(amount >= 0))
            return "数字" + std::to_string(n) + "的投注数量" + m_c.board.boxText(n) + "小于0";
        if (amount > limit)
            return "数字" + std::to_string(n) + "的投注数量" + m_c.board.boxText(n) + "超过" +
                   limitText;
    }
    if (!(m_c.board.boardTotal() <= limit))
        return "投注总额" + m_c.board.totalText() + "超过" + limitText;
    return {};
}

void AutoBetting::send28() {
    m_c.board.recordLastBet();
    const BetSlip slip = makeSlip(28);
    m_testBetAmounts = slip.stakes;
    if (m_c.gameId() == kTestGameId) {
        if (!deductTestStake(slip)) return;
    } else if (m_submitter) {
        m_submitter->submit(slip);
    }
    slipSent(slip);
}

// The test game takes the stake from the local balance. A balance that cannot cover it
// refuses the bet, so nothing of it is settled later.
bool AutoBetting::deductTestStake(const BetSlip& slip) {
    const double left = shownBalance() - readNumber(slip.total);
    if (left >= 0) {
        m_c.statusBar.setBalance(formatNumber(left));
        return true;
    }
    m_testBetAmounts.fill(0);
    messageBox.emit("已无虚拟币，重启程序重新获取");
    return false;
}

void AutoBetting::loginTestGame() {
    m_c.log.log("登陆游戏成功等待下载数据...", colour::kDarkRed);
    m_c.statusBar.setBalance(kTestBalance);
    downloadTestHistory();
}

// download x 20 random draws, issues counting down from the newest to 100000; each is put
// in front of the hand-over text, which so lists the oldest first.
void AutoBetting::downloadTestHistory() {
    m_c.random.reseed();
    const long long pages = std::max(0LL, readWhole(m_c.readSettingNow("download")));
    const long long count = std::min(pages, kMaxTestPages) * 20;
    std::vector<std::string> items;  // in the order they are made, newest first
    items.reserve(static_cast<std::size_t>(count));
    for (long long issue = kFirstTestIssue + count - 1; issue >= kFirstTestIssue; --issue) {
        int digits[3];
        for (int& d : digits) d = static_cast<int>(m_c.random.between(0, 9));
        items.push_back(std::to_string(issue) + "|" + std::to_string(digits[0]) +
                        std::to_string(digits[1]) + std::to_string(digits[2]) + "|" +
                        std::to_string(digits[0] + digits[1] + digits[2]) + "/");
    }
    std::string handOver;
    for (auto item = items.rbegin(); item != items.rend(); ++item) handOver += *item;
    m_c.log.log("数据获取完毕，想获取更多数据在设置中设置", colour::kBlack);
    m_c.history.loadHistory(handOver);
    m_c.board.setVariant(variantOf(m_c.gameId()));
}

}  // namespace brennix
