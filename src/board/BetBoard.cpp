#include "board/BetBoard.h"

#include "core/DrawHistory.h"
#include "core/Random.h"
#include "core/Text.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace brennix {
namespace {

// Range ends further out than this cannot matter to 28 boxes and would overflow the sizes.
constexpr long long kRangeLimit = 1'000'000'000'000LL;

// floor(value) within the whole-number range; 0 for what is no finite number.
long long wholeOf(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double kLimit = 9.0e18;
    return static_cast<long long>(std::clamp(std::floor(value), -kLimit, kLimit));
}

}  // namespace

std::string wholeText(double value) { return std::to_string(wholeOf(value)); }

const std::array<std::string, BetBoard::kBoxes>& BetBoard::standardTextsOf(GameVariant variant) {
    auto textsOf = [](GameVariant v) {
        std::array<std::string, kBoxes> texts;
        for (int n = 0; n < kBoxes; ++n)
            texts[static_cast<std::size_t>(n)] = std::to_string(standardProportion(v, n));
        return texts;
    };
    static const auto v28 = textsOf(GameVariant::V28);
    static const auto v16 = textsOf(GameVariant::V16);
    static const auto v10 = textsOf(GameVariant::V10);
    return variant == GameVariant::V16 ? v16 : variant == GameVariant::V10 ? v10 : v28;
}

void BetBoard::setVariant(GameVariant variant) {
    m_variant = variant;
    m_standardTexts = &standardTextsOf(variant);
    m_holdsStandard.reset();
    m_changed = true;  // the variant decides which boxes count
    finish();
}

bool BetBoard::isVisible(int n) const {
    const ResultRange range = resultRange(m_variant);
    // The 28 games show every box; the others hide the boxes outside their results.
    return m_variant == GameVariant::V28 || (n >= range.low && n <= range.high);
}

void BetBoard::setBoxText(int n, std::string text) {
    write(n, std::move(text));
    finish();
}

void BetBoard::write(int n, std::string_view text) {
    if (n < 0 || n >= kBoxes) return;
    if (text == "0") text = {};
    if (sameText(m_boxes[static_cast<std::size_t>(n)], text)) return;
    store(n, text, readNumber(text));
}

void BetBoard::write(int n, std::string_view text, double amount) {
    if (n < 0 || n >= kBoxes) return;
    if (text == "0") text = {}, amount = 0;
    if (sameText(m_boxes[static_cast<std::size_t>(n)], text)) return;
    store(n, text, amount);
}

void BetBoard::store(int n, std::string_view text, double amount) {
    m_boxes[static_cast<std::size_t>(n)].assign(text);
    m_amounts[static_cast<std::size_t>(n)] = amount;
    m_holdsStandard.reset(static_cast<std::size_t>(n));
    m_holdsWhole.reset(static_cast<std::size_t>(n));
    m_changed = true;
    boxChanged.emit(n);
}

void BetBoard::finish() {
    if (!m_changed) return;
    m_changed = false;
    const ResultRange range = resultRange(m_variant);
    double total = 0;
    for (int n = range.low; n <= range.high; ++n) total += amount(n);
    if (total == m_total) return;
    m_total = total;
    if (!totalChanged.empty()) totalChanged.emit(totalText());
}

std::string BetBoard::totalText() const { return formatNumber(m_total); }

template <typename F>
void BetBoard::forEachMember(const ResultSet& members, F&& apply) {
    for (unsigned long bits = members.to_ulong(); bits != 0; bits &= bits - 1)
        apply(std::countr_zero(bits));  // the members in ascending order
    finish();
}

void BetBoard::fillStandard(std::string_view numberList) { fillStandard(membersOf(numberList)); }

void BetBoard::fillStandard(const ResultSet& members) {
    forEachMember(members & ~m_holdsStandard, [this](int n) {
        write(n, standardText(n), standardAmount(n));
        m_holdsStandard.set(static_cast<std::size_t>(n));
    });
}

void BetBoard::addStandard(std::string_view numberList) { addStandard(membersOf(numberList)); }

void BetBoard::addStandard(const ResultSet& members) {
    forEachMember(members,
                  [this](int n) { write(n, formatNumber(amount(n) + standardAmount(n))); });
}

void BetBoard::clearNumbers(std::string_view numberList) {
    forEachMember(membersOf(numberList), [this](int n) { write(n, {}); });
}

void BetBoard::clearBoard() {
    for (int n = 0; n < kBoxes; ++n)
        if (!isEmpty(n)) write(n, {}, 0);
    finish();
}

void BetBoard::invertBoard() {
    for (int n = 0; n < kBoxes; ++n)
        write(n, isEmpty(n) ? standardText(n) : std::string());
    finish();
}

void BetBoard::fillEmpty() {
    for (int n = 0; n < kBoxes; ++n)
        if (isEmpty(n)) write(n, standardText(n));
    finish();
}

void BetBoard::multiplyBoard(double factor) { scaleBoxes(factor); }

void BetBoard::scaleBoxes(double factor) {
    constexpr double kExactWholes = 9007199254740992.0;  // 2^53
    for (int n = 0; n < kBoxes; ++n) {
        // Any factor times 0 writes "0", which leaves an empty box empty.
        if (amount(n) == 0 && isEmpty(n)) continue;
        if (factor == 1 && m_holdsWhole.test(static_cast<std::size_t>(n))) continue;
        const double scaled = factor * amount(n);
        const long long whole = wholeOf(scaled);
        // The text reads back as the same number: a whole number is read correctly rounded.
        write(n, std::to_string(whole), static_cast<double>(whole));
        if (std::fabs(std::floor(scaled)) < kExactWholes)
            m_holdsWhole.set(static_cast<std::size_t>(n));
    }
    finish();
}

void BetBoard::balanceOdds(const std::array<double, kBoxes>& liveOdds) {
    for (int n = 0; n < kBoxes; ++n)
        write(n, wholeText(amount(n) * liveOdds[static_cast<std::size_t>(n)] / referenceOdds(n)));
    finish();
}

void BetBoard::toggleBox(int n) {
    if (n < 0 || n >= kBoxes) return;
    write(n, isEmpty(n) ? standardText(n) : std::string());
    finish();
}

void BetBoard::recordLastBet() {
    m_lastBet.clear();
    for (int n = 0; n < kBoxes; ++n) {
        if (isEmpty(n)) continue;
        m_lastBet += ',';
        if (n >= 10) m_lastBet += static_cast<char>('0' + n / 10);
        m_lastBet += static_cast<char>('0' + n % 10);
        m_lastBet += ',';
    }
}

// The drawn numbers form a uniform random subset of lo..hi with `count` members. Only the
// members within 0..27 touch the board, so they are chosen by selection sampling over that
// part of the range: each number is taken with probability (still needed) / (still left).
// This is the same distribution as drawing until `count` distinct numbers are found, and it
// stays quick whatever the range.
void BetBoard::randomRemove(std::string_view range, std::string_view count, Random& random) {
    const auto parts = splitText(range, "-");
    if (parts.size() != 2) return;
    const long long lo = std::clamp(readWhole(parts[0]), -kRangeLimit, kRangeLimit);
    const long long hi = std::clamp(readWhole(parts[1]), -kRangeLimit, kRangeLimit);
    long long needed = readWhole(count);
    if (lo > hi || needed <= 0) return;
    random.reseed();
    long long left = hi - lo + 1;
    ResultSet drawn;
    for (long long n = std::max(lo, 0LL); n <= std::min(hi, 27LL) && needed > 0; ++n, --left) {
        if (random.between(1, left) <= needed) {
            drawn.set(static_cast<std::size_t>(n));
            --needed;
        }
    }
    clearNumbers(numberListOf(drawn));
}

std::string hotList(const DrawHistory& history, int window) {
    std::string list;
    const int rows = std::min(window, history.rowCount());
    for (int row = 0; row < rows; ++row)
        if (!history.isPending(row)) list += "," + history.sumText(row) + ",";
    return list;
}

}  // namespace brennix
