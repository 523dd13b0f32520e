/*
 * Reads bet journals back and summarizes them. JournalParser takes bytes in pieces of any size and
 * gathers them into lines. It requires the first line, after an optional UTF-8 BOM, to be the
 * journal header, and a wrong header stops it for good. Each later line goes through
 * parseJournalRow either to the row sink or, by line number, to the skip sink. parseJournal and
 * readJournal drive the parser over a string or a file's pieces. FiguresTally, runningTotals and
 * selectRows then work on the rows in journal order.
 */
#include "betting/JournalReport.h"

#include "core/CsvExport.h"
#include "core/FileIo.h"
#include "core/Text.h"

#include <algorithm>

namespace brennix {
namespace {

constexpr std::size_t kJournalFields = 10;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The fields of one CSV line (quoted fields may hold commas and doubled quotes); nothing
// when a quote is left open.
std::optional<std::vector<std::string>> csvFields(std::string_view line) {
    // Starting with one empty field means an empty line yields one field and each unquoted comma
    // adds one.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // This gives up once a comma would start a twelfth field. Up to eleven fields can come
            // back, and the caller rejects anything but ten.
            if (fields.size() > kJournalFields) return std::nullopt;
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

// A plain decimal: an optional minus, digits, optionally a point and more digits.
bool isPlainDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    const std::size_t point = text.find('.');
    // "-12.35" and "12" pass (a missing fraction reads as "0"); "12.", ".5", "-" and "" fail.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
    auto digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), isDigit);
    };
    return digits(whole) && digits(fraction);
}

// "2026-12-14T05:38:15"
bool isTimeText(std::string_view text) {
    return text.size() == 19 && isDayText(text.substr(0, 10)) && text[10] == 'T' &&
           isDigit(text[11]) && isDigit(text[12]) && text[13] == ':' && isDigit(text[14]) &&
           isDigit(text[15]) && text[16] == ':' && isDigit(text[17]) && isDigit(text[18]);
}

}  // namespace

bool isDayText(std::string_view text) {
    // Only positions are checked, not ranges, so "2026-99-99" passes.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text[i])) return false;
    return true;
}

std::optional<SettledBet> parseJournalRow(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fields = csvFields(line);
    if (!fields || fields->size() != kJournalFields) return std::nullopt;
    const auto& f = *fields;
    // Time and issue must be well formed and the six numbers plain decimals. Site and game may
    // hold anything and are only made printable.
    if (!isTimeText(f[0]) || !isIssueText(f[3])) return std::nullopt;
    for (std::size_t i = 4; i < kJournalFields; ++i)
        if (!isPlainDecimal(f[i])) return std::nullopt;
    SettledBet bet;
    bet.time = f[0];
    bet.site = printableText(f[1]);
    bet.game = printableText(f[2]);
    bet.issue = f[3];
    bet.total = readNumber(f[4]);
    // The multiplier keeps its text; the other numbers go through readNumber.
    bet.multiplier = f[5];
    bet.won = readNumber(f[6]);
    bet.profit = readNumber(f[7]);
    bet.balance = readNumber(f[8]);
    bet.ev = readNumber(f[9]);
    return bet;
}

JournalParser::JournalParser(RowSink rows, SkipSink skipped)
    : m_rows(std::move(rows)), m_skipped(std::move(skipped)) {}

bool JournalParser::feed(std::string_view bytes) {
    while (!bytes.empty() && !m_foreign) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // An overlong line's text is dropped but the line still gets its number, so it is reported
        // as skipped rather than merged with the next.
        if (m_line.size() + piece.size() > kMaxJournalLine + 1)  // the CR of CR LF is allowed
            m_overlong = true;
        else
            m_line.append(piece);
        // A piece without a line feed stays in m_line for the next feed or for finish.
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
        takeLine(false);
    }
    return !m_foreign;
}

bool JournalParser::finish() {
    // A last line with no line feed is passed as torn, so it is reported as skipped even if it
    // would parse.
    if (!m_foreign && (!m_line.empty() || m_overlong)) takeLine(true);
    return !m_foreign;
}

// The line gathered so far is whole (or torn: the last write never finished).
void JournalParser::takeLine(bool torn) {
    std::string_view line = m_line;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (++m_lineNumber == 1) {
        if (line.substr(0, 3) == kUtf8Bom) line.remove_prefix(3);
        // An overlong first line counts as foreign too, and once m_foreign is set both feed and
        // finish stop.
        m_foreign = m_overlong || line != kJournalHeader;
    } else if (!line.empty() || torn || m_overlong) {
        auto row = torn || m_overlong ? std::nullopt : parseJournalRow(line);
        if (row) {
            if (m_rows) m_rows(*row);
        } else if (m_skipped) {
            m_skipped(m_lineNumber);
        }
    }
    m_line.clear();
    m_overlong = false;
}

bool parseJournal(std::string_view text, JournalContents& contents) {
    JournalParser parser([&](const SettledBet& row) { contents.rows.push_back(row); },
                         [&](long long line) { contents.skippedLines.push_back(line); });
    // A foreign header makes feed return false, and the && then skips finish.
    return parser.feed(text) && parser.finish();
}

JournalRead readJournal(const std::filesystem::path& file, const JournalParser::RowSink& rows,
                        const JournalParser::SkipSink& skipped, FileProblem* problem) {
    JournalParser parser(rows, skipped);
    if (!readFilePieces(
            file, [&](std::string_view piece) { return parser.feed(piece); }, problem))
        return JournalRead::Unreadable;
    // finish fails only when the first line was not the header.
    return parser.finish() ? JournalRead::Read : JournalRead::Foreign;
}

std::string journalReadError(const std::filesystem::path& file, JournalRead result,
                             FileProblem problem) {
    const std::string why =
        result == JournalRead::Foreign ? "第1行不是投注日志的表头" : fileProblemText(problem);
    return "投注日志 " + file.string() + " 无法读取: " + why;
}

void FiguresTally::add(const SettledBet& row) {
    JournalFigures& f = m_figures;
    ++f.bets;
    // A profit of exactly zero counts as a loss and extends the losing streak.
    if (row.profit > 0) {
        ++f.wins;
        m_streak = 0;
    } else {
        ++f.losses;
        f.longestLosingStreak = std::max(f.longestLosingStreak, ++m_streak);
    }
    f.profit += row.profit;
    m_peak = std::max(m_peak, f.profit);
    // Profits of +50, −30 and −40 run 50, 20, −20, giving a drawdown of 70 from the 50 peak and a
    // streak of 2.
    f.maxDrawdown = std::max(f.maxDrawdown, m_peak - f.profit);
    f.maxMultiplier = std::max(f.maxMultiplier, readNumber(row.multiplier));
    f.ev += row.ev;
}

JournalFigures journalFigures(const std::vector<SettledBet>& rows) {
    FiguresTally tally;
    for (const SettledBet& row : rows) tally.add(row);
    return tally.figures();
}

std::string figuresText(const JournalFigures& f) {
    return "bets=" + std::to_string(f.bets) + "\nwins=" + std::to_string(f.wins) +
           "\nlosses=" + std::to_string(f.losses) + "\nprofit=" + formatNumber(f.profit) +
           "\nmax_drawdown=" + formatNumber(f.maxDrawdown) +
           "\nlongest_losing_streak=" + std::to_string(f.longestLosingStreak) +
           "\nmax_multiplier=" + formatNumber(f.maxMultiplier) + "\nev=" + evText(f.ev) + "\n";
}

RunningTotals runningTotals(const std::vector<SettledBet>& rows) {
    RunningTotals totals;
    double profit = 0;
    double ev = 0;
    for (const SettledBet& row : rows) {
        // Each row adds one entry holding the cumulative profit and the cumulative ev up to and
        // including it.
        totals.profit.push_back(profit += row.profit);
        totals.ev.push_back(ev += row.ev);
    }
    return totals;
}

bool rowSelected(const SettledBet& row, const std::string& game, const std::string& sinceDay) {
    // Empty filters match every row. The day is compared as text, which orders correctly because
    // the time has a fixed "YYYY-MM-DD" prefix.
    return (game.empty() || row.game == game) &&
           (sinceDay.empty() || row.time.substr(0, 10) >= sinceDay);
}

std::vector<SettledBet> selectRows(const std::vector<SettledBet>& rows, const std::string& game,
                                   const std::string& sinceDay) {
    std::vector<SettledBet> selected;
    for (const SettledBet& row : rows)
        if (rowSelected(row, game, sinceDay)) selected.push_back(row);
    return selected;
}

}  // namespace brennix
