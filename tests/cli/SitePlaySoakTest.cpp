// The chaos soak: `brennix-cli play --fast --auto` for 120 rounds against a fake site that
// follows a seeded fault schedule on its own clock: windows of dropped connections (the
// request handled, the answer cut off, so a bet may be taken unanswered), one of them
// right after a bet and across two draws; windows of 503 pages; windows of 502 record
// pages while the game pages answer; and one bet answer that stalls past the time-out.
// Whatever the schedule, the run must agree with the fake's own books: every bet the site
// took settles once with the site's payout, no issue is bet twice, the history has no
// gap, balance and profit equal the site's and the multiplier follows the site's outcomes.

#include "core/Text.h"
#include "fakesites/FakeGame.h"
#include "fakesites/FakeSite.h"
#include "fakesites/FakeSites.h"
#include "support/BetTrace.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"
#include "support/Progression.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <random>
#include <regex>

namespace {

namespace fs = std::filesystem;

using brennix::test::BetLine;
using brennix::test::betLines;
using brennix::test::CliRun;
using brennix::test::FakeBet;
using brennix::test::FakeFault;
using brennix::test::FakeFaultAnswer;
using brennix::test::FakeSite;
using brennix::test::occurrences;
using brennix::test::RunningFake;

constexpr int kRounds = 120;
// Short time-outs for the client, and a stall well past them.
constexpr const char* kClientTimeoutMs = "1500";
constexpr std::chrono::milliseconds kStall{2500};

enum class Fault { DropAfterBet, Drop, ServerError, RecordError, Stall };

// One fault of the schedule. Offsets count draws from the newest draw at the start; a
// 503 window lasts `length` requests (its pages move no clock), the others `length` draws.
struct Window {
    Fault fault;
    long long from = 0;
    int length = 0;
};

// Eight faults in eight slots of twelve draws each, in an order and at places the seed
// chooses; the last draws of the run are quiet, so the run ends with settled books.
std::vector<Window> scheduleFor(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Fault> faults = {Fault::DropAfterBet, Fault::Drop,        Fault::Drop,
                                 Fault::ServerError,  Fault::ServerError, Fault::RecordError,
                                 Fault::RecordError,  Fault::Stall};
    std::shuffle(faults.begin(), faults.end(), random);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<Window> windows;
    for (std::size_t slot = 0; slot < faults.size(); ++slot) {
        Window window{faults[slot], 8 + 12 * static_cast<long long>(slot) + pick(0, 4), 0};
        switch (window.fault) {
            case Fault::DropAfterBet: window.length = 2; break;
            case Fault::Drop: window.length = pick(1, 2); break;
            case Fault::ServerError: window.length = pick(3, 10); break;
            // Three draws without a readable record pause betting (a test of its own).
            case Fault::RecordError: window.length = pick(1, 2); break;
            case Fault::Stall: window.length = 1; break;
        }
        windows.push_back(window);
    }
    return windows;
}

// The schedule at work on one fake: asked for every request and told of every bet, on
// the fake's server threads.
class ChaosSchedule {
  public:
    ChaosSchedule(RunningFake& fake, std::vector<Window> windows, std::string recordPath)
        : m_fake(fake), m_windows(std::move(windows)), m_recordPath(std::move(recordPath)),
          m_start(fake.game().newest().issue), m_used(m_windows.size(), 0) {}

    FakeFaultAnswer answer(const httplib::Request& req) {
        const long long offset = m_fake.game().newest().issue - m_start;
        std::lock_guard lock(m_mutex);
        for (std::size_t i = 0; i < m_windows.size(); ++i) {
            const Window& w = m_windows[i];
            switch (w.fault) {
                case Fault::Drop:
                    if (offset >= w.from && offset < w.from + w.length) return drop();
                    break;
                case Fault::DropAfterBet:
                    if (m_dropFrom != 0 && offset >= m_dropFrom && offset < m_dropFrom + w.length)
                        return drop();
                    break;
                case Fault::ServerError:
                    if (offset >= w.from && m_used[i] < w.length) {
                        ++m_used[i];
                        ++m_served[Fault::ServerError];
                        return {FakeFault::ErrorPage, 503};
                    }
                    break;
                case Fault::RecordError:
                    if (offset >= w.from && offset < w.from + w.length &&
                        req.path.find(m_recordPath) != std::string::npos) {
                        ++m_served[Fault::RecordError];
                        return {FakeFault::ErrorPage, 502};
                    }
                    break;
                case Fault::Stall:
                    break;
            }
        }
        return {};
    }

    // A bet the site took: the window that follows a bet opens, and the stalled answer is
    // the first bet's of its slot.
    void betTaken(const FakeBet& bet) {
        const long long offset = bet.issue - 1 - m_start;
        std::lock_guard lock(m_mutex);
        for (std::size_t i = 0; i < m_windows.size(); ++i) {
            const Window& w = m_windows[i];
            if (offset < w.from || m_used[i] != 0) continue;
            if (w.fault == Fault::DropAfterBet) {
                m_used[i] = 1;
                m_dropFrom = offset;
            } else if (w.fault == Fault::Stall) {
                m_used[i] = 1;
                m_stalledIssue = bet.issue;
                FakeSite::stallCurrentAnswer(kStall);
            }
        }
    }

    int served(Fault fault) const {
        std::lock_guard lock(m_mutex);
        auto found = m_served.find(fault);
        return found == m_served.end() ? 0 : found->second;
    }
    long long stalledIssue() const {
        std::lock_guard lock(m_mutex);
        return m_stalledIssue;
    }

  private:
    FakeFaultAnswer drop() {
        ++m_served[Fault::Drop];
        return {FakeFault::Drop};
    }

    RunningFake& m_fake;
    const std::vector<Window> m_windows;
    const std::string m_recordPath;
    const long long m_start;
    mutable std::mutex m_mutex;
    std::vector<int> m_used;
    std::map<Fault, int> m_served;
    long long m_dropFrom = 0;
    long long m_stalledIssue = 0;
};

struct SoakCase {
    const char* gameId;
    const char* recordPath;  // a piece of the record page's path
    unsigned seed;
};

void PrintTo(const SoakCase& soak, std::ostream* out) {
    *out << soak.gameId << " seed " << soak.seed;
}

// Every settlement line: issue and profit.
std::multimap<long long, long long> settlementLines(const std::string& out) {
    std::multimap<long long, long long> settled;
    for (const auto& line : brennix::test::settleLines(out))
        settled.emplace(line.issue, line.profit);
    return settled;
}

class SitePlaySoak : public ::testing::TestWithParam<SoakCase> {
  protected:
    SitePlaySoak() : m_root(m_dir.path()) {
        const brennix::GameChoice* choice = brennix::test::menuItem(GetParam().gameId);
        if (!choice) return;
        m_fake = brennix::test::startFake(*choice, m_root);
        if (!m_fake) return;
        m_section = choice->section;
        brennix::test::writeSiteFolder(m_root, m_section, m_fake->host(), m_fake->settings);
        ::setenv("BRENNIX_PASSWORD", m_fake->login().password.c_str(), 1);
        ::setenv("BRENNIX_HTTP_TIMEOUT_MS", kClientTimeoutMs, 1);
        if (!m_fake->authorityFile.empty())
            ::setenv("BRENNIX_CA_FILE", m_fake->authorityFile.c_str(), 1);
    }
    ~SitePlaySoak() override {
        if (m_fake) {
            m_fake->site().setFaultRule({});
            m_fake->game().onBet({});
        }
        ::unsetenv("BRENNIX_PASSWORD");
        ::unsetenv("BRENNIX_HTTP_TIMEOUT_MS");
        ::unsetenv("BRENNIX_CA_FILE");
    }

    CliRun play() {
        const brennix::test::FakeAccount login = m_fake->login();
        return brennix::test::runCli(
            "play --dir '" + m_root.string() + "' --game " + GetParam().gameId + " --account '" +
                login.account + "' --captcha '" + login.captcha + "' --seed " +
                std::to_string(GetParam().seed) + " --fast --auto --tables --rounds " +
                std::to_string(kRounds),
            "2>&1 </dev/null");
    }

    brennix::test::TempDir m_dir;
    fs::path m_root;
    std::unique_ptr<RunningFake> m_fake;
    std::string m_section;
};

TEST_P(SitePlaySoak, TheRunAgreesWithTheSitesBooksWhateverTheFaults) {
    ASSERT_TRUE(m_fake);
    ChaosSchedule schedule(*m_fake, scheduleFor(GetParam().seed), GetParam().recordPath);
    m_fake->site().setFaultRule([&](const httplib::Request& req) { return schedule.answer(req); });
    m_fake->game().onBet([&](const FakeBet& bet) { schedule.betTaken(bet); });
    const CliRun result = play();
    m_fake->site().setFaultRule({});
    m_fake->game().onBet({});
    ASSERT_EQ(result.exitCode, 0) << result.out;

    // The schedule happened: connections dropped, 503 and 502 pages served, one answer
    // stalled; the stalled bet is unknown, never "not sent".
    EXPECT_GT(schedule.served(Fault::Drop), 0);
    EXPECT_GT(schedule.served(Fault::ServerError), 0);
    EXPECT_GT(schedule.served(Fault::RecordError), 0);
    const long long stalled = schedule.stalledIssue();
    ASSERT_NE(stalled, 0) << result.out;
    SCOPED_TRACE("stalled answer of the bet on " + std::to_string(stalled));
    EXPECT_EQ(occurrences(result.out, "] 第" + std::to_string(stalled) + "期投注结果未知"), 1)
        << result.out;
    EXPECT_EQ(occurrences(result.out, "第" + std::to_string(stalled) + "期投注未发送"), 0);

    // No issue got two bets, and the site settled every bet before the run ended.
    const std::vector<FakeBet> bets = m_fake->game().bets();
    ASSERT_GE(bets.size(), 40u) << result.out;
    std::map<long long, FakeBet> taken;
    for (const FakeBet& bet : bets) {
        EXPECT_TRUE(taken.emplace(bet.issue, bet).second) << "two bets on " << bet.issue;
        EXPECT_TRUE(bet.settled) << "the run ended before the draw of " << bet.issue;
    }

    // Every bet the site took settles once with the site's payout, and nothing else does;
    // only the newest may still wait for its record row.
    const std::multimap<long long, long long> settled = settlementLines(result.out);
    long long profit = 0;
    for (const auto& [issue, bet] : taken) {
        const auto lines = settled.count(issue);
        if (issue == taken.rbegin()->first && lines == 0) continue;
        ASSERT_EQ(lines, 1u) << "the bet on " << issue << " settled " << lines << " times\n"
                             << result.out;
        EXPECT_EQ(settled.find(issue)->second, bet.won - bet.total) << "bet on " << issue;
        profit += bet.won - bet.total;
    }
    for (const auto& [issue, lineProfit] : settled)
        EXPECT_EQ(taken.count(issue), 1u) << "settled " << issue << " the site never took";

    // Balance and profit equal the site's.
    static const std::regex endLine(R"(\nbalance=(\S+) profit=(\S+) multiplier=\S+\n)");
    std::smatch end;
    ASSERT_TRUE(std::regex_search(result.out, end, endLine)) << result.out;
    EXPECT_EQ(brennix::readWhole(end[1].str()), m_fake->game().balance());
    EXPECT_EQ(brennix::readWhole(end[2].str()), profit);

    // The history holds every draw of the site, newest first, without a gap.
    const auto history = brennix::test::section(result.out, "history");
    const auto draws = m_fake->game().draws();
    ASSERT_GT(history.size(), static_cast<std::size_t>(kRounds));
    for (std::size_t row = 0; row < history.size() && row < draws.size(); ++row)
        ASSERT_EQ(brennix::readWhole(history[row].substr(0, history[row].find('\t'))),
                  draws[row].issue)
            << "row " << row;

    // The multiplier doubles after each loss the site settled, at most three times, and
    // goes back to 1 after a win; a bet the site never took changes nothing.
    brennix::test::Doubling doubling(3);
    for (const BetLine& line : betLines(result.out)) {
        EXPECT_EQ(line.multiplier, doubling.multiplier()) << "bet on " << line.issue;
        auto bet = taken.find(line.issue);
        if (bet == taken.end()) continue;
        doubling.settle(bet->second.total, bet->second.won);
    }
}

std::vector<SoakCase> soakCases() {
    std::vector<SoakCase> cases;
    const SoakCase sites[] = {{"klzxy28", "myList", 0}, {"ttzjs28", "myList", 0},
                              {"dswjs28", "sgamerecord", 0}};
    for (const SoakCase& site : sites)
        for (unsigned seed : {11u, 23u, 37u}) cases.push_back({site.gameId, site.recordPath, seed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Chaos, SitePlaySoak, ::testing::ValuesIn(soakCases()),
                         [](const auto& info) {
                             return std::string(info.param.gameId) + "_seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
