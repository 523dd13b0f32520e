#include "engine/Backtest.h"

#include "core/CsvExport.h"
#include "core/Text.h"
#include "engine/Engine.h"

#include <algorithm>

namespace brennix {
namespace {

constexpr const char* kProfitTarget = "profit_target";
constexpr const char* kLossLimit = "loss_limit";
// A round whose draw never comes (a countdown that cannot run down) ends the play.
constexpr long long kMaxTicksPerRound = 100000;

long long wholeCell(const DrawHistory& history, int column) {
    return readWhole(history.cellText(0, column));
}

}  // namespace

Backtest::Backtest(Engine& engine, std::string_view handOver, BacktestOptions options)
    : m_engine(engine), m_options(std::move(options)) {
    m_engine.journal().setEnabled(false);  // a replay bets no real coins
    for (const auto& item : splitNonEmpty(handOver, "/")) {
        const auto fields = splitText(item, "|");
        if (fields.size() < 3) continue;
        const std::string& digits = fields[1];
        auto digitAt = [&](std::size_t i) { return i < digits.size() ? digits.substr(i, 1) : ""; };
        m_draws.push_back({trimmed(fields[0]), digitAt(0), digitAt(1), digitAt(2), fields[2]});
    }
}

long long Backtest::totalRounds() const {
    const long long total = static_cast<long long>(m_draws.size());
    return std::max(0LL, total - std::max(0LL, m_options.warmup));
}

void Backtest::start() {
    const auto warmup = static_cast<std::size_t>(
        std::clamp<long long>(m_options.warmup, 0, static_cast<long long>(m_draws.size())));
    std::string handOver;
    for (std::size_t i = 0; i < warmup; ++i) {
        const Draw& d = m_draws[i];
        handOver += d.issue + "|" + d.d1 + d.d2 + d.d3 + "|" + d.sum + "/";
    }
    m_next = warmup;
    m_engine.setGameId(kTestGameId);
    m_engine.missRecords().setFolder({});  // a replay keeps its misses in memory only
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
    m_summary.balance = readNumber(m_options.balance);
    m_peak = m_summary.balance;
    m_engine.autoBetting().startAutoBetting();
}

void Backtest::appendNextDraw() {
    if (m_next >= m_draws.size()) return;
    const Draw& d = m_draws[m_next++];
    m_engine.history().appendDraw(d.issue, d.d1, d.d2, d.d3, d.sum);
}

bool Backtest::playRound() {
    if (m_stopped || m_next >= m_draws.size()) return false;
    const std::size_t before = m_next;
    RoundCycle& cycle = m_engine.roundCycle();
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
    if (history.betCells(0)) {
        round.bet = wholeCell(history, col::Staked);
        round.won = wholeCell(history, col::Won);
        round.profit = round.won - round.bet;
    }
    round.balance = readNumber(m_engine.statusBar().field(3));
    round.multiplier = m_engine.roundParameters().value(param::Multiplier);
    m_rounds.push_back(round);

    BacktestSummary& s = m_summary;
    s.rounds = round.round;
    if (round.bet > 0) {
        ++s.bets;
        if (round.profit > 0) {
            ++s.wins;
            m_losingStreak = 0;
        } else {
            ++s.losses;
            s.longestLosingStreak = std::max(s.longestLosingStreak, ++m_losingStreak);
        }
    }
    s.balance = round.balance;
    s.profit = round.balance - readNumber(m_options.balance);
    m_peak = std::max(m_peak, round.balance);
    s.maxDrawdown = std::max(s.maxDrawdown, m_peak - round.balance);
    s.maxMultiplier = std::max(s.maxMultiplier, readNumber(round.multiplier));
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
    for (int row = history.rowCount() - 1; row >= 0; --row) {
        if (history.isPending(row)) continue;
        out +=
            history.issueText(row) + "|" + history.digits(row) + "|" + history.sumText(row) + "/";
    }
    return out;
}

std::unique_ptr<Engine> replayEngineLike(Engine& live) {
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
    std::string out = "round,issue,sum,bet,won,profit,balance,multiplier\n";
    for (const auto& r : rounds) {
        out += std::to_string(r.round) + "," + csvField(r.issue) + "," + std::to_string(r.sum) +
               "," + std::to_string(r.bet) + "," + std::to_string(r.won) + "," +
               std::to_string(r.profit) + "," + formatNumber(r.balance) + "," + r.multiplier + "\n";
    }
    return out;
}

}  // namespace brennix
