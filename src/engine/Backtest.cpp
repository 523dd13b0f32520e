/*
 * Reads a draw history in the form "ISSUE|DDD|SUM/" and replays it through the engine's test game.
 * The constructor parses the text into draws. start() loads the warm-up draws into the history in
 * one piece, installs a test draw source that hands out the next stored draw, and starts automatic
 * betting. Each playRound() ticks the round cycle until that source has been used once, then
 * recordRound() reads the newest history row and the status bar into a round record and the
 * running summary. The other functions export a history in the same format, build a second engine
 * with the same betting setup, and write rounds as CSV.
 */
#include "engine/Backtest.h"

#include "core/CsvExport.h"
#include "core/IssueNumber.h"
#include "core/Text.h"
#include "engine/Engine.h"

#include <algorithm>

namespace brennix {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr const char* kProfitTarget = "profit_target";
constexpr const char* kLossLimit = "loss_limit";
// A round whose draw never comes (a countdown that cannot run down) ends the play.
constexpr long long kMaxTicksPerRound = 100000;

// Row 0 is the newest row of the history, the one the round just settled.
long long wholeCell(const DrawHistory& history, int column) {
    return readWhole(history.cellText(0, column));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An empty view passes this check, so each caller rejects empty text in its own way.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A piece of a row quoted in a message: at most 20 bytes, anything but printable ASCII as
// "?", so that a file of garbage cannot put control bytes into the sentence.
std::string excerpt(std::string_view text) {
    // Where char is signed, bytes above 0x7E are negative and fall under the first test.
    std::string out(text.substr(0, 20));
    for (char& c : out)
        if (c < 0x20 || c > 0x7E) c = '?';
    return out;
}

// What is wrong with one row "ISSUE|DDD|SUM", or nothing when it is a draw after `previous`.
std::optional<std::string> readRow(std::string_view row, const BacktestDraw* previous,
                                   BacktestDraw& draw) {
    // Exactly two bars are required: "1|234" has no second bar, and "1|23|4|5" fails on its third
    // bar.
    const std::size_t firstBar = row.find('|');
    const std::size_t secondBar = firstBar == npos ? npos : row.find('|', firstBar + 1);
    if (secondBar == npos || row.find('|', secondBar + 1) != npos)
        return "不是 期号|开奖号码|和值/ 的格式";
    const std::string_view issue = row.substr(0, firstBar);
    const std::string_view digits = row.substr(firstBar + 1, secondBar - firstBar - 1);
    const std::string_view sum = row.substr(secondBar + 1);
    const std::optional<long long> issueNumber = readIssue(issue);
    // The issue must parse through readIssue and also consist of digits only.
    if (!issueNumber || !allDigits(issue)) return "期号“" + excerpt(issue) + "”不是期号数字";
    if (digits.size() != 3 || !allDigits(digits))
        return "开奖号码“" + excerpt(digits) + "”不是三个 0-9 的数字";
    draw.issue = *issueNumber;
    // The digits are known to be 0-9 here, so the total is 0 to 27 and needs at most two
    // characters; for example, "385" gives 16.
    const int total = (digits[0] - '0') + (digits[1] - '0') + (digits[2] - '0');
    if (sum.empty() || sum.size() > 2 || !allDigits(sum) || readWhole(sum) != total)
        return "和值“" + excerpt(sum) + "”不是开奖号码 " + std::string(digits) +
               " 之和 " + std::to_string(total);
    // The comparison is strict, so a repeated issue is refused as well as an older one.
    if (previous && draw.issue <= previous->issue)
        return "期号 " + std::to_string(draw.issue) + " 不大于上一期的 " +
               std::to_string(previous->issue) + "，期号须从旧到新递增";
    // The digits and the sum are copied only after every check has passed; the caller throws the
    // draw away on failure.
    for (std::size_t i = 0; i < 3; ++i) draw.digits[i] = digits[i];
    draw.sum = total;
    return std::nullopt;
}

}  // namespace

std::string HistoryProblem::sentence(std::string_view source) const {
    return std::string(source) + (row > 0 ? " line " + std::to_string(row) : std::string()) + ": " +
           what;
}

std::optional<HistoryProblem> readBacktestDraws(std::string_view text, long long warmup,
                                                std::vector<BacktestDraw>& draws) {
    draws.clear();
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(std::string_view(kUtf8Bom).size());
    std::size_t at = 0;
    for (long long row = 1;; ++row) {
        while (at < text.size() && isBlank(text[at])) ++at;
        if (at == text.size()) break;
        // An item runs to the next "/", so a line break inside it becomes part of the row and
        // fails in readRow.
        const std::size_t slash = text.find('/', at);
        if (slash == npos) return HistoryProblem{row, "最后一行没有以 / 结尾"};
        BacktestDraw draw;
        // The first row has no previous draw, so its issue has no lower bound.
        if (auto what =
                readRow(text.substr(at, slash - at), draws.empty() ? nullptr : &draws.back(), draw))
            return HistoryProblem{row, *what};
        draws.push_back(draw);
        at = slash + 1;
    }
    const long long kept = static_cast<long long>(draws.size());
    if (kept == 0) return HistoryProblem{0, "历史数据里没有一期开奖"};
    // A negative warm-up counts as 0; with a warm-up of 100, 100 draws are refused and 101 draws
    // leave one round.
    if (kept <= std::max(0LL, warmup))
        return HistoryProblem{0, "历史只有 " + std::to_string(kept) + " 期开奖，不多于预热的 " +
                                     std::to_string(warmup) + " 期，没有可回测的一期"};
    return std::nullopt;
}

Backtest::Backtest(Engine& engine, std::string_view handOver, BacktestOptions options)
    : m_engine(engine), m_options(std::move(options)) {
    m_engine.journal().setEnabled(false);  // a replay bets no real coins
    m_problem = readBacktestDraws(handOver, m_options.warmup, m_draws);
    // With no draws left, start() sees the problem and stops before any round runs.
    if (m_problem) m_draws.clear();
}

long long Backtest::totalRounds() const {
    const long long total = static_cast<long long>(m_draws.size());
    // For example, 150 draws with a warm-up of 100 give 50 rounds, and a warm-up of -5 gives 150.
    return std::max(0LL, total - std::max(0LL, m_options.warmup));
}

void Backtest::start() {
    if (m_problem) {
        m_stopped = true;
        return;
    }
    // The clamp also maps a negative warm-up to 0.
    const auto warmup = static_cast<std::size_t>(
        std::clamp<long long>(m_options.warmup, 0, static_cast<long long>(m_draws.size())));
    std::string handOver;
    // The warm-up draws are rebuilt, oldest first, in the same "issue|digits|sum/" form and loaded
    // in one go.
    for (std::size_t i = 0; i < warmup; ++i) {
        const Draw& d = m_draws[i];
        handOver += std::to_string(d.issue) + "|" + std::string(d.digits, 3) + "|" +
                    std::to_string(d.sum) + "/";
    }
    // The first draw the test source hands out is the first one after the warm-up.
    m_next = warmup;
    m_engine.setGameId(kTestGameId);
    m_engine.missRecords().setFolder({});  // a replay keeps its misses in memory only
    // The lambda captures this, so the Backtest must stay alive while the engine can still ask for
    // a test draw.
    m_engine.setTestDrawSource([this] { appendNextDraw(); });
    m_engine.statusBar().setBalance(m_options.balance);
    m_engine.history().loadHistory(handOver);
    // The replay runs every script once a round: their files and config.ini are read once
    // for the run.
    m_engine.scriptStore().setHeld(true);
    m_engine.setSettingsHeld(true);
    m_engine.roundCycle().start();  // an empty warm-up loads nothing, yet rounds still run
    // The first round starts with a full countdown, as every later one does.
    m_engine.roundParameters().setValue(param::Countdown, m_engine.readSettingNow("qz28"));
    m_rounds.reserve(static_cast<std::size_t>(totalRounds()));
    // The peak starts at the starting balance, so drawdown is measured from the first coin.
    m_summary.balance = readNumber(m_options.balance);
    m_peak = m_summary.balance;
    m_engine.autoBetting().startAutoBetting();
}

void Backtest::appendNextDraw() {
    // Once the draws are used up, a request for a test draw adds nothing.
    if (m_next >= m_draws.size()) return;
    const Draw& d = m_draws[m_next++];
    m_engine.history().appendDraw(std::to_string(d.issue), std::string(1, d.digits[0]),
                                  std::string(1, d.digits[1]), std::string(1, d.digits[2]),
                                  std::to_string(d.sum));
}

bool Backtest::playRound() {
    if (m_stopped || m_next >= m_draws.size()) return false;
    const std::size_t before = m_next;
    RoundCycle& cycle = m_engine.roundCycle();
    // The loop ticks the countdown until the cycle asks for a test draw, which advances m_next. If
    // that never happens within kMaxTicksPerRound ticks, the round is dropped unrecorded and play
    // ends.
    for (long long tick = 0; m_next == before; ++tick) {
        if (tick == kMaxTicksPerRound) return false;
        cycle.countdownTick();
    }
    recordRound();
    return !m_stopped && m_next < m_draws.size();
}

void Backtest::recordRound() {
    const DrawHistory& history = m_engine.history();
    BacktestRound round;
    round.round = static_cast<long long>(m_rounds.size()) + 1;
    round.issue = history.issueText(0);
    round.sum = history.sum(0);
    // Without bet cells on the newest row, bet, won and profit stay 0, and the round counts
    // neither as a win nor as a loss.
    if (history.betCells(0)) {
        round.bet = wholeCell(history, col::Staked);
        round.won = wholeCell(history, col::Won);
        round.profit = round.won - round.bet;
    }
    // The balance is read back from status bar field 3 after the settlement.
    round.balance = readNumber(m_engine.statusBar().field(3));
    round.multiplier = m_engine.roundParameters().value(param::Multiplier);
    m_rounds.push_back(round);

    BacktestSummary& s = m_summary;
    s.rounds = round.round;
    if (round.bet > 0) {
        ++s.bets;
        // A profit of exactly 0 counts as a loss: a bet of 100 that wins 100 adds 1 to the losing
        // streak.
        if (round.profit > 0) {
            ++s.wins;
            m_losingStreak = 0;
        } else {
            ++s.losses;
            s.longestLosingStreak = std::max(s.longestLosingStreak, ++m_losingStreak);
        }
    }
    s.balance = round.balance;
    // Profit is measured against the starting balance from the options, not against the previous
    // round.
    s.profit = round.balance - readNumber(m_options.balance);
    m_peak = std::max(m_peak, round.balance);
    // For example, a peak of 1000 followed by a balance of 700 gives a drawdown of 300.
    s.maxDrawdown = std::max(s.maxDrawdown, m_peak - round.balance);
    s.maxMultiplier = std::max(s.maxMultiplier, readNumber(round.multiplier));
    // If a round with a bet leaves automatic betting off, play stops. stoppedBy is set only when a
    // stop setting's threshold matches, and the loss limit is checked first; otherwise it stays
    // empty.
    if (round.bet > 0 && !m_engine.roundCycle().isAutoBetting()) {
        const Settings& settings = m_engine.settings();
        m_stopped = true;
        if (settings.stopBelow && round.balance <= readNumber(settings.stopBelowAmount))
            s.stoppedBy = kLossLimit;
        else if (settings.stopAbove && round.balance >= readNumber(settings.stopAboveAmount))
            s.stoppedBy = kProfitTarget;
    }
}

std::string historyHandOver(const DrawHistory& history) {
    std::string out;
    // Rows run from the last one (the oldest) to row 0, so the items come out oldest first, as
    // readBacktestDraws requires; pending rows have no draw and are skipped.
    for (int row = history.rowCount() - 1; row >= 0; --row) {
        if (history.isPending(row)) continue;
        out +=
            history.issueText(row) + "|" + history.digits(row) + "|" + history.sumText(row) + "/";
    }
    return out;
}

std::unique_ptr<Engine> replayEngineLike(Engine& live) {
    // The settings are loaded from the file and then replaced by the live engine's in-memory
    // settings. That load set the tables' ticks from the file, so copyBettingSetup then overwrites
    // them with the live ones.
    auto engine = std::make_unique<Engine>(live.programDir());
    engine->setGameId(kTestGameId);
    engine->loadSettings();
    engine->settings() = live.settings();
    copyBettingSetup(live, *engine);
    return engine;
}

void copyBettingSetup(Engine& from, Engine& to) {
    to.systemModes().setTicks(from.systemModes().ticks());
    to.removalModes().setTicks(from.removalModes().ticks());
    to.scriptTable().setTicks(from.scriptTable().ticks());
    const std::pair<TickedList*, TickedList*> lists[] = {{&from.betMethods(), &to.betMethods()},
                                                         {&from.auxSettings(), &to.auxSettings()}};
    for (auto [source, target] : lists) {
        target->setTicks(source->ticks());
        // Only cells 1 and 2 of each row are copied, row by row, following the source's row count.
        for (int row = 0; row < source->rowCount(); ++row)
            for (int cell = 1; cell <= 2; ++cell)
                target->setConfig(row, cell, source->config(row, cell));
    }
    AutoBetting& a = from.autoBetting();
    AutoBetting& b = to.autoBetting();
    b.setUseCustomMultipliers(a.useCustomMultipliers());
    b.setCustomReverseAfterWin(a.customReverseAfterWin());
    // The replay starts its own progression; only the custom sequence carries over.
    to.roundParameters().setValue(param::CustomMultipliers,
                                  from.roundParameters().value(param::CustomMultipliers));
}

std::string backtestCsv(const std::vector<BacktestRound>& rounds) {
    // Each round gives one line under this fixed header; the issue goes through csvField, and the
    // balance goes through formatNumber.
    std::string out = "round,issue,sum,bet,won,profit,balance,multiplier\n";
    for (const auto& r : rounds) {
        out += std::to_string(r.round) + "," + csvField(r.issue) + "," + std::to_string(r.sum) +
               "," + std::to_string(r.bet) + "," + std::to_string(r.won) + "," +
               std::to_string(r.profit) + "," + formatNumber(r.balance) + "," + r.multiplier + "\n";
    }
    return out;
}

}  // namespace brennix
