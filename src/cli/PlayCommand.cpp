// brennix-cli play: the whole automatic loop without a window, on the test game or on a
// game site. The command is the host: it ticks the countdown once a second (with --fast on
// a simulated clock, as fast as it can), polls a site every eight seconds, runs the site's
// jobs in order on its own thread and prints every message-log line as it is written.

#include "cli/Commands.h"
#include "cli/HeadlessSession.h"
#include "cli/OddsSection.h"
#include "cli/PlaySetup.h"
#include "cli/SitePlay.h"
#include "cli/TablePrinter.h"
#include "core/Text.h"
#include "engine/OutsideFeatures.h"
#include "sites/HttpSession.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

namespace brennix::cli {
namespace {

constexpr int kPollPeriod = 8;  // seconds between two polls ("时钟1")
// A site that gave no balance in this many polls in a row ends a headless run, which
// would otherwise wait for its draws for ever.
constexpr int kSilentPollsGiveUp = 20;

// Without config.ini the test game would draw every second and never bet; these settings
// make a fresh program folder show the loop. They stay in memory.
const std::vector<std::pair<std::string, std::string>> kDemoSettings = {
    {"download", "5"},
    {"hot", "10"},
    {"qz28", "10"},
    {"tzsj", "3-8"},
    {"tzsl", "1000"},
    {"shfb", "2"},
    {"gjy", "4"},
    {"yxbdd", "1"},
    {"yxbddn", "500008000"},
    {"yxbsy", "1"},
    {"yxbsyn", "499970000"},
    {"lb1", "0,0,0,0,0,0,0,0,0,0,0,1,"},  // "系统算法大小"
    {"lb4", "0,1,0,0,0,0,0,0,"},          // "系统算法"
};

}  // namespace

std::string clockText(long long seconds) {
    char text[16];
    const long long day = seconds % 86400;
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", day / 3600, day / 60 % 60, day % 60);
    return text;
}

namespace {

struct PlayOptions {
    std::string dir;
    std::string game = "qz28";
    std::optional<std::string> code;
    SiteLogin login;
    long long rounds = 10;
    bool fast = false;
    bool autoBet = false;
    bool tables = false;
};

}  // namespace

// "ROW:配置1[:配置2]" into the list's cells.
static bool applyConfigCells(TickedList& list, const std::vector<std::string>& cells, std::string& error) {
    for (const auto& cell : cells) {
        const auto parts = splitText(cell, ":");
        const long long row = readWhole(parts[0]);
        if (parts.size() < 2 || parts.size() > 3 || trimmed(parts[0]).empty() || row < 0 ||
            row >= list.rowCount()) {
            error = "bad configuration cell " + cell + " (expected ROW:C1[:C2])";
            return false;
        }
        list.setConfig(static_cast<int>(row), 1, parts[1]);
        if (parts.size() == 3) list.setConfig(static_cast<int>(row), 2, parts[2]);
    }
    return true;
}

// --set KEY=VALUE stands in for a key of config.ini; without config.ini and without --set
// the demo settings do.
bool applySettings(Engine& engine, const Arguments& args, std::string& error) {
    return applySettingList(engine, args.values("set"), error, &std::cout);
}

bool applySettingList(Engine& engine, const std::vector<std::string>& sets, std::string& error,
                      std::ostream* notice) {
    if (engine.isTestGame() && sets.empty() && !std::filesystem::exists(engine.configPath())) {
        std::string line = "# no config.ini in " + engine.programDir().string() +
                           ": playing with demo settings";
        for (const auto& [key, value] : kDemoSettings) {
            engine.overrideSetting(key, value);
            line += ' ' + key + '=' + value;
        }
        if (notice) *notice << line << '\n';
    }
    for (const auto& set : sets) {
        const auto equals = set.find('=');
        if (equals == std::string::npos || equals == 0) {
            error = "bad setting " + set + " (expected KEY=VALUE)";
            return false;
        }
        engine.overrideSetting(set.substr(0, equals), set.substr(equals + 1));
    }
    engine.loadSettings();
    return true;
}

bool applyBettingOptions(Engine& engine, const Arguments& args, std::string& error) {
    if (!applyConfigCells(engine.auxSettings(), args.values("aux"), error)) return false;
    if (!applyConfigCells(engine.betMethods(), args.values("method"), error)) return false;
    AutoBetting& betting = engine.autoBetting();
    if (auto list = args.value("custom-multipliers")) betting.setCustomMultipliers(*list);
    if (auto multiplier = args.value("multiplier")) betting.setCurrentMultiplier(*multiplier);
    betting.setUseCustomMultipliers(args.flag("use-custom"));
    betting.setCustomReverseAfterWin(args.flag("custom-reverse"));
    return true;
}

// Item n is the amount sent for result n, empty for a result the game does not have: the
// "28" sender's whole numbers, the box texts as typed for the "16" and "10" senders.
static std::string stakesText(const BetSlip& slip) {
    const ResultRange range = resultRange(static_cast<GameVariant>(slip.variant));
    std::string text;
    for (int n = 0; n < BetBoard::kBoxes; ++n) {
        if (n > 0) text += ',';
        if (n < range.low || n > range.high) continue;
        const auto i = static_cast<std::size_t>(n);
        if (slip.variant == 28)
            text += std::to_string(slip.stakes[i]);
        else
            text += slip.boxes[i].empty() ? "0" : slip.boxes[i];
    }
    return text;
}

// Trace lines for what the log does not say: bets sent, multiplier moves, message boxes.
std::vector<Subscription> traceBetting(Engine& engine) {
    std::vector<Subscription> subscriptions;
    auto multiplier =
        std::make_shared<std::string>(engine.roundParameters().value(param::Multiplier));
    subscriptions.push_back(
        engine.roundParameters().valueChanged.connect([&engine, multiplier](int row) {
            if (row != param::Multiplier) return;
            const std::string& now = engine.roundParameters().value(param::Multiplier);
            std::cout << "# multiplier " << *multiplier << " -> " << now << '\n';
            *multiplier = now;
        }));
    subscriptions.push_back(engine.autoBetting().betSubmitted.connect([&engine](const BetSlip& s) {
        std::cout << "# bet " << printableText(s.issue) << " total=" << s.total
                  << " multiplier=" << engine.roundParameters().value(param::Multiplier)
                  << " numbers=" << engine.board().lastBet() << " stakes=" << stakesText(s)
                  << " ev=" << evText(s.ev) << '\n';
    }));
    // A box may hold a site's words (its login alert).
    auto box = [](const std::string& text) {
        std::cout << "# 提示: " << printableText(text) << '\n';
    };
    subscriptions.push_back(engine.autoBetting().messageBox.connect(box));
    subscriptions.push_back(engine.siteSession().messageBox.connect(box));
    return subscriptions;
}

namespace {

bool readOptions(const Arguments& args, PlayOptions& options, std::string& error) {
    if (!args.ok()) {
        error = args.error();
        return false;
    }
    options.dir = programDirOption(args);
    options.game = args.value("game").value_or(options.game);
    options.code = args.value("code");
    options.login.captcha = args.value("captcha");
    if (options.game != kTestGameId) {
        auto account = args.value("account");
        if (!account) {
            error = "play on a site needs --account NAME";
            return false;
        }
        options.login.account = *account;
    }
    if (auto rounds = args.value("rounds")) options.rounds = readWhole(*rounds);
    if (options.rounds < 0) {
        error = "--rounds must not be negative";
        return false;
    }
    options.fast = args.flag("fast");
    options.autoBet = args.flag("auto");
    options.tables = args.flag("tables");
    return true;
}

void printTables(Engine& engine, const std::vector<LogLine>& log) {
    printTable(std::cout, "system", engine.systemModes());
    printTable(std::cout, "removal", engine.removalModes());
    printTable(std::cout, "scripts", engine.scriptTable());
    printTable(std::cout, "advanced", engine.advancedCheck());
    printTable(std::cout, "history", engine.history());
    std::cout << "# log\n";
    for (const auto& line : log)
        std::cout << line.colour << '\t' << printableCell(line.text) << '\n';
    printOddsSection(std::cout, engine.outside().oddsGrid());
}

}  // namespace

int runPlay(const Arguments& args) {
    PlayOptions options;
    std::string error;
    if (!readOptions(args, options, error)) return usageError(error);
    HeadlessSession session(options.dir, options.game);
    if (!session.problem().empty()) return usageError(session.problem());
    Engine& engine = session.engine();
    // Every log line is printed, from the choice of the game on (a sever.ini address that
    // is no address is said there).
    auto printLine = [](const LogLine& line) {
        std::cout << '[' << line.time << "] " << line.text << '\n';
    };
    std::vector<Subscription> subscriptions;
    subscriptions.push_back(engine.log().lineAdded.connect(printLine));
    subscriptions.push_back(engine.log().reset.connect(printLine));
    long long simulated = 0;
    if (options.fast) {
        engine.log().setClock([&simulated] { return clockText(simulated); });
        engine.siteSession().setClock([&simulated] { return simulated * 1000; });
    }
    std::unique_ptr<SitePlay> site;
    if (!engine.isTestGame()) {
        site = std::make_unique<SitePlay>(engine);
        if (!site->selectGame(options.game, options.code, error)) return usageError(error);
    }
    if (options.tables) session.recordLog();
    if (auto seed = args.value("seed"))
        engine.random().setFixedSeed(static_cast<uint64_t>(readWhole(*seed)));
    if (!applySettings(engine, args, error) || !applyBettingOptions(engine, args, error))
        return usageError(error);

    for (Subscription& traced : traceBetting(engine)) subscriptions.push_back(std::move(traced));
    long long draws = 0;
    subscriptions.push_back(engine.history().drawAppended.connect([&draws] { ++draws; }));

    // The outside features' requests run in order on this thread; the odds timer and the
    // network clock go by the play's own clock.
    HttpSession http;
    OutsideFeatures& outside = engine.outside();
    outside.setRunner(inlineRunner(http));
    outside.recomputeOddsPeriod();
    if (!engine.isTestGame()) outside.startNetworkClock();

    if (!site) {
        engine.loginTestGame();
    } else if (!site->login(options.login)) {
        return 1;  // the message box said why
    }
    if (options.autoBet) engine.autoBetting().startAutoBetting();
    RoundCycle& cycle = engine.roundCycle();
    int exitCode = 0;
    while (draws < options.rounds) {
        if (!options.fast) std::this_thread::sleep_for(std::chrono::seconds(1));
        ++simulated;
        outside.secondPassed();
        outside.odds().advance(1000);
        cycle.countdownTick();
        if (simulated % kPollPeriod == 0) cycle.pollTick();
        if (!site) continue;
        site->runJobs();
        if (engine.siteSession().loginEnded()) {
            std::cout << "# stopped: the login ended\n";
            exitCode = 1;
            break;
        }
        if (engine.siteSession().silentPolls() >= kSilentPollsGiveUp) {
            std::cout << "# stopped: the site gave no balance in " << kSilentPollsGiveUp
                      << " polls in a row\n";
            exitCode = 1;
            break;
        }
    }
    if (site) site->finishSubmissions();
    std::cout << "balance=" << engine.statusBar().field(3)
              << " profit=" << engine.roundParameters().value(param::Profit)
              << " multiplier=" << engine.roundParameters().value(param::Multiplier) << '\n';
    if (options.tables) printTables(engine, session.recordedLog());
    return exitCode;
}

}  // namespace brennix::cli
