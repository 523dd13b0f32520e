// The submission of the board, and the test game, which logs in, makes up its history
// and takes its stakes locally.

#include "betting/AutoBetting.h"
#include "board/BetBoard.h"
#include "core/DrawHistory.h"
#include "core/GameRules.h"
#include "core/MessageLog.h"
#include "core/Random.h"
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

}  // namespace

// Each variant the game's name contains has its sender; a name without one sends nothing.
void AutoBetting::submitBet() {
    const std::string gameId = m_c.gameId();
    if (gameId.find("28") != std::string::npos) send28();
    if (gameId.find("16") != std::string::npos) {
        m_c.board.recordLastBet();
        BetSlip slip = makeSlip(16);
        if (m_submitter) m_submitter->submit(slip);
        betSubmitted.emit(slip);
    }
    if (gameId.find("10") != std::string::npos) {
        BetSlip slip = makeSlip(10);
        if (m_submitter) m_submitter->submit(slip);
        betSubmitted.emit(slip);
    }
}

BetSlip AutoBetting::makeSlip(int variant) const {
    BetSlip slip;
    slip.variant = variant;
    for (int n = 0; n < BetBoard::kBoxes; ++n) {
        const auto i = static_cast<std::size_t>(n);
        slip.boxes[i] = m_c.board.boxText(n);
        const double amount = m_c.board.amount(n);
        slip.stakes[i] = std::isfinite(amount) ? static_cast<long long>(amount) : 0;
    }
    // The open issue follows the newest completed draw: a pending row on top is the open
    // issue itself (a second bet in the same round goes to the same issue).
    slip.issue = std::to_string(m_c.history.newestDrawnIssue() + 1);
    slip.total = m_c.board.totalText();
    return slip;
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
    betSubmitted.emit(slip);
}

// The test game takes the stake from the local balance. A balance that cannot cover it
// refuses the bet, so nothing of it is settled later.
bool AutoBetting::deductTestStake(const BetSlip& slip) {
    const double left = balance() - readNumber(slip.total);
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
