// brennix-cli search: the algorithm search on a history file, for long runs on a server.

#include "analysis/AlgorithmSearch.h"
#include "analysis/DrawList.h"
#include "analysis/SearchCategory.h"
#include "analysis/SearchResults.h"
#include "cli/Commands.h"
#include "core/DrawHistory.h"
#include "core/FileIo.h"
#include "core/Text.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <iostream>

namespace brennix::cli {
namespace {

using namespace brennix::analysis;

// Set by the signal handler and passed to searchFormulas; being atomic, the handler's store is
// seen by the search loop.
std::atomic<bool> g_stopSearch{false};

// The handler only stores to the flag, and the search stops itself when it next looks.
extern "C" void stopSearchOnSignal(int) { g_stopSearch = true; }

// Digits only, at least one; a sign, space or decimal point fails, so negative numbers never pass.
bool isWhole(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A whole number that an int holds; larger ones would wrap or read as 0.
bool isSmallWhole(const std::string& text) {
    if (!isWhole(text)) return false;
    // Leading zeros are skipped before the length check, so "0000000005" counts as 5, and all-zero
    // text is accepted as 0.
    const auto digits = text.find_first_not_of('0');
    if (digits == std::string::npos) return true;
    // At most ten significant digits keeps stoll in range, and then the value must not exceed
    // INT_MAX: "2147483647" passes, "2147483648" fails.
    return text.size() - digits <= 10 && std::stoll(text.substr(digits)) <= INT_MAX;
}

// "NAME:OP:VALUE", NAME one of the four statistic captions, OP 0 大于, 1 小于, 2 等于.
bool parseCondition(const std::string& text, SearchConditions& conditions, std::string& error) {
    const auto fields = splitText(text, ":");
    if (fields.size() != 3) {
        error = "--cond needs NAME:OP:VALUE, got " + text;
        return false;
    }
    const auto& names = statisticCaptions();
    const auto name = std::find(names.begin(), names.end(), fields[0]);
    if (name == names.end()) {
        error = "unknown condition " + fields[0] + " (当前连胜, 当前连败, 最大连败 or 最大连胜)";
        return false;
    }
    // isWhole refuses signs and letters before the range check, so only digits below
    // ComparisonCount pass.
    if (!isWhole(fields[1]) || readWhole(fields[1]) >= ComparisonCount) {
        error = "condition operator must be 0 (大于), 1 (小于) or 2 (等于), got " + fields[1];
        return false;
    }
    // The slot is the caption's index in statisticCaptions, so a repeated NAME overwrites the
    // earlier condition; VALUE is kept as text and not checked here.
    conditions[name - names.begin()] = {true, readInt(fields[1]), fields[2]};
    return true;
}

bool parseRequest(const Arguments& args, SearchRequest& request, std::string& error) {
    auto n = args.value("n"), m = args.value("m"), category = args.value("category");
    // All four options are required; --history is only checked for presence here and is read later
    // by runSearch.
    if (!args.value("history") || !n || !m || !category) {
        error = "search needs --history H --n N --m M --category K";
        return false;
    }
    if (!isSmallWhole(*n) || !isSmallWhole(*m)) {
        error = "--n and --m take whole numbers from 0 to 2147483647";
        return false;
    }
    // The category is checked against SearchCategoryCount in the same way as the condition
    // operator.
    if (!isWhole(*category) || readWhole(*category) >= SearchCategoryCount) {
        error = "--category takes 0..6 (大小, 单双, 中边, 3余, 4余, 5余, 尾数)";
        return false;
    }
    // --n becomes the largest offset and --m the number of scored rows.
    request.largestOffset = readWhole(*n);
    request.scoredRows = readWhole(*m);
    request.category = readInt(*category);
    // Each --cond is parsed in turn, and the first bad one stops the parse with its error.
    for (const auto& condition : args.values("cond"))
        if (!parseCondition(condition, request.conditions, error)) return false;
    return true;
}

// One tab-separated line per formula: the formula, then win streak, longest win, loss streak and
// longest loss.
void printRow(const ResultRow& row) {
    std::cout << row.formula << '\t' << row.winStreak << '\t' << row.longestWin << '\t'
              << row.lossStreak << '\t' << row.longestLoss << '\n';
}

}  // namespace

int runSearch(const Arguments& args) {
    if (!args.ok()) return usageError(args.error());
    SearchRequest request;
    std::string error;
    if (!parseRequest(args, request, error)) return usageError(error);
    const std::string historyPath = *args.value("history");
    FileProblem problem = FileProblem::None;
    // u8path reads the argument as UTF-8, so a non-ASCII path names the right file.
    const auto text = readFileBytes(std::filesystem::u8path(historyPath), &problem);
    if (!text) return usageError(cannotRead("history file", historyPath, problem));

    DrawHistory history;
    // Without --game the history is read as the test game's.
    history.setGameId(args.value("game").value_or(kTestGameId));
    history.loadHistory(trimmed(*text));
    const DrawList draws = DrawList::fromHistory(history);
    // The range check gets the raw --m text rather than request.scoredRows; a refusal ends the run
    // before any search.
    if (auto refusal = searchRangeError(draws, request.largestOffset, *args.value("m")))
        return usageError(*refusal);

    // Ctrl-C ends the search after the current candidate; what was found is still printed.
    std::signal(SIGINT, stopSearchOnSignal);
    // SIGTERM gets the same handler, so a server's stop also ends the search after the current
    // candidate.
    std::signal(SIGTERM, stopSearchOnSignal);
    const bool report = args.flag("report");
    SearchResultList results;
    // Each batch of found formulas is appended to results; without --report each row is printed
    // and flushed as it arrives, so a long run shows its progress.
    searchFormulas(draws, request, g_stopSearch, [&](int, const std::vector<FoundFormula>& found) {
        for (const auto& formula : found) {
            results.append(formula.row());
            if (!report) printRow(results.rows().back());
        }
        if (!report) std::cout.flush();
    });
    // With --report only the ratio report is printed, at the end, with its CRLF line ends turned
    // into LF.
    if (report)
        std::cout << replaceAll(ratioReport(results, draws, request.category), "\r\n", "\n")
                  << '\n';
    return 0;
}

}  // namespace brennix::cli
