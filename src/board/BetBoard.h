#pragma once
// The bet board: one free-text stake box per result 0..27 and their total. A box never
// holds the text "0": writing exactly "0" empties it. The amount of a box is the number
// read from its text, so an empty or non-numeric box stakes nothing.

#include "board/BoardActions.h"
#include "core/GameRules.h"
#include "core/Signal.h"

#include <array>
#include <string>
#include <string_view>

namespace brennix {

class DrawHistory;
class Random;

class BetBoard : public BoardActions {
  public:
    static constexpr int kBoxes = 28;

    BetBoard() = default;

    // The selected game's variant decides the standard amounts, the results counted in the
    // total and which boxes are shown.
    void setVariant(GameVariant variant);
    GameVariant variant() const { return m_variant; }
    bool isVisible(int n) const;

    const std::string& boxText(int n) const { return m_boxes.at(static_cast<std::size_t>(n)); }
    // Typing into a box or writing it from a rule; "0" empties the box.
    void setBoxText(int n, std::string text);
    double amount(int n) const { return m_amounts.at(static_cast<std::size_t>(n)); }
    bool isEmpty(int n) const { return boxText(n).empty(); }
    int standardAmount(int n) const { return standardProportion(m_variant, n); }
    // The standard amount as a box writes it.
    const std::string& standardText(int n) const {
        return m_standardTexts->at(static_cast<std::size_t>(n));
    }

    // BoardActions
    void fillStandard(std::string_view numberList) override;
    void addStandard(std::string_view numberList) override;
    void clearNumbers(std::string_view numberList) override;
    void clearBoard() override;
    // The same for the members of a set (a mode's prediction), without its text.
    void fillStandard(const ResultSet& members);
    void addStandard(const ResultSet& members);

    void invertBoard();
    void fillEmpty();
    // Every box becomes floor(factor x amount); 0 empties it.
    void multiplyBoard(double factor);
    // Every box becomes floor(amount x live(n) / referenceOdds(n)), for all 28 boxes.
    void balanceOdds(const std::array<double, kBoxes>& liveOdds);
    void toggleBox(int n);
    // Remembers the results whose boxes are not empty (",3,,5,,14,").
    void recordLastBet();
    const std::string& lastBet() const { return m_lastBet; }
    // Removes `count` distinct random results drawn from the range "lo-hi".
    void randomRemove(std::string_view range, std::string_view count, Random& random);
    // Writes floor(factor x box) into every box as a whole number (the scaling step).
    void scaleBoxes(double factor);

    // The sum of the amounts of the variant's results, and its number form.
    double boardTotal() const { return m_total; }
    std::string totalText() const;

    // Views: a box's text changed; the total changed (its number form).
    Signal<int> boxChanged;
    Signal<const std::string&> totalChanged;

  private:
    // Writes one box without recomputing the total; finish() does that once per operation.
    void write(int n, std::string_view text);
    // The same for a text whose number is known: `amount` is what the text reads as.
    void write(int n, std::string_view text, double amount);
    void store(int n, std::string_view text, double amount);  // a changed box
    void finish();
    template <typename F>
    void forEachMember(const ResultSet& members, F&& apply);
    static const std::array<std::string, kBoxes>& standardTextsOf(GameVariant variant);

    GameVariant m_variant = GameVariant::V28;
    std::array<std::string, kBoxes> m_boxes;
    std::array<double, kBoxes> m_amounts{};  // each box's text read as a number
    const std::array<std::string, kBoxes>* m_standardTexts = &standardTextsOf(GameVariant::V28);
    // Boxes that have not changed since the standard text was written into them, so that
    // writing it again would change nothing.
    ResultSet m_holdsStandard;
    // Boxes that hold a whole number below 2^53 as scaleBoxes wrote it, unchanged since: a
    // factor of 1 leaves them as they are.
    ResultSet m_holdsWhole;
    bool m_changed = true;  // a box changed since the total was last summed
    double m_total = 0;
    std::string m_lastBet;
};

// The sums of the `window` newest completed draws as a NumberList; a sum may repeat.
std::string hotList(const DrawHistory& history, int window);

// floor(value) as a whole-number text ("" for 0 is the caller's box rule, not this one).
std::string wholeText(double value);

}  // namespace brennix
