#include "core/DrawHistory.h"

#include "core/IssueNumber.h"
#include "core/MessageLog.h"
#include "core/Random.h"
#include "core/Text.h"

#include <algorithm>

namespace brennix {
namespace {

constexpr ColumnInfo kColumns[col::HistoryColumnCount] = {
    {"期号", 80}, {"奖", 30},       {"号", 25},       {"d", 16},        {"x", 16},   {"z", 16},
    {"b", 16},    {"d", 16},        {"s", 16},        {"3", 16},        {"3", 16},   {"3", 16},
    {"4", 16},    {"4", 16},        {"4", 16},        {"4", 16},        {"5", 16},   {"5", 16},
    {"5", 16},    {"5", 16},        {"5", 16},        {"l", 16},        {"r", 16},   {"d", 16},
    {"x", 16},    {"投注积分", 73}, {"获得积分", 80}, {"赚到积分", 80}, {"比列", 60}};

constexpr uint32_t bit(int column) { return 1u << column; }

// The category marks of a sum, except hot and cold (they depend on the rows below).
uint32_t categoryMarks(int s, const std::string& gameId) {
    uint32_t marks = 0;
    auto variantMarks = [&](GameVariant v) {
        marks |= isBig(s, v) ? bit(col::Big) : bit(col::Small);
        marks |= isMiddle(s, v) ? bit(col::Middle) : bit(col::Edge);
    };
    // Each substring is tested on its own, as the games name their variant.
    if (gameId.find("28") != std::string::npos) variantMarks(GameVariant::V28);
    if (gameId.find("16") != std::string::npos) variantMarks(GameVariant::V16);
    if (gameId.find("10") != std::string::npos) variantMarks(GameVariant::V10);
    const int m2 = ((s % 2) + 2) % 2, m3 = ((s % 3) + 3) % 3, m4 = ((s % 4) + 4) % 4,
              m5 = ((s % 5) + 5) % 5, m10 = ((s % 10) + 10) % 10;
    marks |= m2 != 1 ? bit(col::Even) : bit(col::Odd);
    marks |= bit(col::Mod3_0 + m3) | bit(col::Mod4_0 + m4) | bit(col::Mod5_0 + m5);
    marks |= m10 > 4 ? bit(col::BigTail) : bit(col::SmallTail);
    return marks;
}

// Every sum in the table is one of the game's results, so a sum can index any table of
// results; a sum from a file or a page outside them never enters (loadHistory leaves the
// item out, appendDraw refuses it).
bool isResultOf(const std::string& gameId, std::string_view sum) {
    const ResultRange range = resultRange(variantOf(gameId));
    const long long value = readWhole(sum);
    return value >= range.low && value <= range.high;
}

}  // namespace

DrawHistory::DrawHistory() : m_lastSeen(64, 0) {}

int DrawHistory::readHotWindow() const { return m_hotWindow ? m_hotWindow() : 0; }

void DrawHistory::fillRow(Row& row, long long issue, std::string_view digits,
                          std::string_view sum) {
    row.issue = issue;
    row.digitCount = static_cast<uint8_t>(std::min<std::size_t>(digits.size(), 3));
    for (std::size_t i = 0; i < 3; ++i) row.digits[i] = i < row.digitCount ? digits[i] : 0;
    long long s = readWhole(sum);
    row.sum = static_cast<int16_t>(std::clamp<long long>(s, 0, 9999));
}

void DrawHistory::countMarks(uint32_t marks, int sign) {
    if (marks & bit(col::Big)) m_big += sign;
    if (marks & bit(col::Middle)) m_middle += sign;
    if (marks & bit(col::Odd)) m_odd += sign;
}

void DrawHistory::markTop(int hotWindow) {
    const std::size_t index = m_rows.size() - 1;
    Row& row = m_rows[index];
    countMarks(row.marks, -1);
    row.marks = categoryMarks(row.sum, m_gameId);
    const std::size_t s = static_cast<std::size_t>(row.sum);
    if (s >= m_lastSeen.size()) m_lastSeen.resize(s + 1, 0);
    // Hot when the same sum is among the h rows below; cold otherwise. With h or fewer
    // rows in the table (the new one included) neither mark is set. A window below 0
    // looks at no row, like a window of 0: the new draw is cold.
    hotWindow = std::max(hotWindow, 0);
    if (m_rows.size() > static_cast<std::size_t>(hotWindow)) {
        const std::size_t seen = m_lastSeen[s];
        const bool hot = seen > 0 && index - (seen - 1) <= static_cast<std::size_t>(hotWindow);
        row.marks |= hot ? bit(col::Hot) : bit(col::Cold);
    }
    m_lastSeen[s] = index + 1;
    countMarks(row.marks, +1);
}

// One item of a hand-over, checked: an issue number, digits that add up to the sum where
// the item shows digits, a result of the game.
struct DrawHistory::LoadItem {
    long long issue = 0;
    std::string_view digits, sum;
};

// Digits shown beside a sum must add up to it; an item without digits (the "10" game)
// shows only its result.
bool digitsAddUp(std::string_view digits, std::string_view sum) {
    if (digits.empty()) return true;
    if (digits.size() != 3) return false;
    int total = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        total += c - '0';
    }
    return readWhole(sum) == total && !trimmed(sum).empty();
}

// The items are sorted by issue; an item that is no draw of the game is left out, and an
// issue listed twice with different results enters with neither of them. What was left out
// is logged once per load.
void DrawHistory::loadHistory(std::string_view handOver) {
    std::vector<LoadItem> items;
    long long refused = 0;
    for (std::size_t start = 0; start < handOver.size();) {
        const std::size_t end = std::min(handOver.find('/', start), handOver.size());
        std::string_view fields[3];
        std::string_view rest = handOver.substr(start, end - start);
        start = end + 1;
        if (rest.empty()) continue;
        for (auto& field : fields) {  // issue|digits|sum; missing fields are empty
            const std::size_t bar = rest.find('|');
            field = rest.substr(0, bar);
            rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        }
        const std::optional<long long> issue = readIssue(fields[0]);
        if (!issue || trimmed(fields[2]).empty() || !isResultOf(m_gameId, fields[2])) {
            ++refused;
            continue;
        }
        items.push_back({*issue, fields[1], fields[2]});
    }
    const long long conflicting = keepConsistentItems(items);
    insertItems(items);
    if (m_log && refused > 0)
        m_log->log("历史数据有" + std::to_string(refused) + "行期号或开奖结果无效,已舍弃",
                   colour::kRed);
    if (m_log && conflicting > 0)
        m_log->log("历史数据有" + std::to_string(conflicting) + "期列出两次且开奖结果不同,这些期都不采用",
                   colour::kRed);
}

// Sorts the items by issue, keeps one of an issue listed twice with the same result and
// drops every item of an issue listed with different results. Gives how many issues were
// dropped so.
long long DrawHistory::keepConsistentItems(std::vector<LoadItem>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const LoadItem& a, const LoadItem& b) { return a.issue < b.issue; });
    std::vector<LoadItem> kept;
    kept.reserve(items.size());
    long long conflicting = 0;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        bool agree = true;
        for (; j < items.size() && items[j].issue == items[i].issue; ++j)
            agree = agree && readWhole(items[j].sum) == readWhole(items[i].sum) &&
                    trimmed(items[j].digits) == trimmed(items[i].digits);
        if (agree)
            kept.push_back(items[i]);
        else
            ++conflicting;
        i = j;
    }
    items = std::move(kept);
    return conflicting;
}

void DrawHistory::insertItems(const std::vector<LoadItem>& items) {
    const int k = static_cast<int>(items.size());
    const int hotWindow = readHotWindow();  // the window cannot change during one load
    m_rows.reserve(m_rows.size() + items.size());
    int lastPercent = -1;
    int loaded = 0;
    for (int i = 0; i < k; ++i) {
        const LoadItem& item = items[static_cast<std::size_t>(i)];
        const int percent = 100 * (i + 1) / k;
        m_rows.emplace_back();
        fillRow(m_rows.back(), item.issue, item.digits, item.sum);
        markTop(hotWindow);
        rowsInserted.emit(0, 0);
        drawLoaded.emit();
        ++loaded;
        if (percent != lastPercent) loadProgress.emit(lastPercent = percent);
    }
    loadFinished.emit(loaded);
}

bool DrawHistory::appendDraw(std::string_view issue, std::string_view d1, std::string_view d2,
                             std::string_view d3, std::string_view sum) {
    // A draw without a result, or with one the game cannot draw, is not a draw.
    if (trimmed(sum).empty() || !isResultOf(m_gameId, sum)) return false;
    const std::optional<long long> parsed = readIssue(issue);
    if (!parsed) return false;
    const long long number = *parsed;
    const std::string digits = std::string(d1) + std::string(d2) + std::string(d3);
    // A row that does not exist counts as issue 0.
    auto issueOf = [this](int row) { return row < rowCount() ? this->issue(row) : 0; };
    const bool completing = !m_rows.empty() && isPending(0);
    if (number <= issueOf(completing ? 1 : 0)) return false;
    if (!completing) m_rows.emplace_back();
    // A pending row completed by a later issue (its own draw never came) keeps no bet cells:
    // they belong to the missing issue, not to this one.
    if (completing && m_rows.back().issue != number) m_bets.erase(m_rows.size() - 1);
    fillRow(m_rows.back(), number, digits, sum);
    markTop(readHotWindow());
    if (completing)
        rowChanged.emit(0);
    else
        rowsInserted.emit(0, 0);
    announceSum.emit(m_rows.back().sum);
    if (m_log) m_log->log(issueText(0) + "已开奖 开奖号码为 " + sumText(0), colour::kRed);
    drawAppended.emit();
    return true;
}

bool DrawHistory::makeTestDraw(Random& random) {
    random.reseed();
    const int d[3] = {static_cast<int>(random.between(0, 9)),
                      static_cast<int>(random.between(0, 9)),
                      static_cast<int>(random.between(0, 9))};
    const long long next = (m_rows.empty() ? 0 : issue(0)) + 1;
    return appendDraw(std::to_string(next), std::to_string(d[0]), std::to_string(d[1]),
                      std::to_string(d[2]), std::to_string(d[0] + d[1] + d[2]));
}

void DrawHistory::insertPendingRow(long long issue) {
    Row row;
    row.issue = issue;
    m_rows.push_back(row);
    rowsInserted.emit(0, 0);
}

long long DrawHistory::newestDrawnIssue() const {
    for (int row = 0; row < rowCount() && row < 2; ++row)
        if (!isPending(row)) return issue(row);
    return 0;
}

int DrawHistory::rowOfIssue(long long issue) const {
    // Issues only grow towards the top, so the search stops below the issue.
    for (int row = 0; row < rowCount(); ++row) {
        if (this->issue(row) < issue) return -1;
        if (this->issue(row) == issue && !isPending(row)) return row;
    }
    return -1;
}

std::string DrawHistory::issueText(int row) const { return std::to_string(at(row).issue); }

std::string DrawHistory::sumText(int row) const {
    return at(row).sum < 0 ? std::string() : std::to_string(at(row).sum);
}

std::string DrawHistory::digits(int row) const {
    const Row& r = at(row);
    return std::string(r.digits, r.digitCount);
}

const BetCells* DrawHistory::betCells(int row) const {
    auto found = m_bets.find(storageIndex(row));
    return found == m_bets.end() ? nullptr : &found->second;
}

void DrawHistory::setBetCells(int row, BetCells cells) {
    m_bets[storageIndex(row)] = std::move(cells);
    rowChanged.emit(row);
}

SummaryCounts DrawHistory::summary() const {
    const long long rows = static_cast<long long>(m_rows.size());
    return {m_big, rows - m_big, m_middle, rows - m_middle, m_odd, rows - m_odd};
}

std::size_t DrawHistory::memoryBytes() const {
    auto heap = [](const std::string& text) {
        return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
    };
    std::size_t bytes = m_rows.capacity() * sizeof(Row) +
                        m_lastSeen.capacity() * sizeof(std::size_t) +
                        m_bets.bucket_count() * sizeof(void*);
    for (const auto& [index, cells] : m_bets)
        bytes += sizeof(index) + sizeof(cells) + 2 * sizeof(void*) + heap(cells.staked) +
                 heap(cells.won) + heap(cells.profit) + heap(cells.ratio);
    return bytes;
}

std::string DrawHistory::headerText(int column) const { return columnHeader(kColumns, column); }

int DrawHistory::columnWidth(int column) const { return columnWidthOf(kColumns, column); }

std::string DrawHistory::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    switch (column) {
        case col::Issue:
            return issueText(row);
        case col::Digits:
            return digits(row);
        case col::Sum:
            return sumText(row);
        case col::Staked:
        case col::Won:
        case col::Profit:
        case col::ProfitRatio: {
            const BetCells* cells = betCells(row);
            if (!cells) return {};
            if (column == col::Staked) return cells->staked;
            if (column == col::Won) return cells->won;
            if (column == col::Profit) return cells->profit;
            return cells->ratio;
        }
        default:
            return mark(row, column) ? "1" : "";
    }
}

}  // namespace brennix
