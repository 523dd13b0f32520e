#include "core/Text.h"
#include "script/FormulaEvaluator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

namespace brennix {
namespace {

struct Case {
    const char* formula;
    const char* expected;
};

class EvaluatorCases : public testing::TestWithParam<Case> {};

TEST_P(EvaluatorCases, GivesTheValueText) {
    EXPECT_EQ(FormulaEvaluator::evaluate(GetParam().formula), GetParam().expected)
        << "formula: " << GetParam().formula;
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, EvaluatorCases,
    testing::Values(Case{"1 + 2 * 3", "7"}, Case{"(1+2)*3", "9"}, Case{"((2))", "2"},
                    Case{"2^3^2", "64"}, Case{"2^-1", "0.5"}, Case{"-2^2", "4"},
                    Case{"10/4", "2.5"}, Case{"1/3", "0.3333333333333"}, Case{"0/5", "0"},
                    Case{"5/0", ""}, Case{"2+()", ""}, Case{"8/2*2", "8"}, Case{"5-3-1", "1"},
                    Case{"1--2", "3"}, Case{"2*03", "6"}, Case{"1+2.50", "3.5"}, Case{"007", "007"},
                    Case{"", ""}, Case{"3+1+9", "13"}, Case{"(3+1", "4"}, Case{"3+1)", "4"},
                    Case{"2(3)", "23"}, Case{"abc", ""}, Case{"1+-6", "-5"}, Case{"0/0", ""},
                    Case{"7/2", "3.5"}, Case{"6/2", "3"},
                    // Every intermediate value carries 13 significant digits.
                    Case{"1/3*3", "0.9999999999999"},
                    // The group's value is put back as text and joins its neighbours.
                    Case{"(1)(2)", "12"}, Case{"1+(2*(3+4))", "15"},
                    // A "-" after an operator is an operator for the power pass.
                    Case{"1+-2^2", "-3"}, Case{"3*-2^2", "-12"},
                    // Unknown characters, including the backslash, are dropped.
                    Case{"1\\+2", "3"}, Case{"号码1 +中 2", "3"}, Case{"((", ""}, Case{"))1", "1"},
                    Case{"-", "-"}, Case{"5-", "5"}, Case{"+5", "5"},
                    // Large and small magnitudes are written out without an exponent.
                    Case{"10^13", "10000000000000"}, Case{"9999999999999+1", "10000000000000"},
                    Case{"1/100000", "0.00001"}, Case{"2^-20*3", "0.000002861022949219"},
                    // Powers without a real value and infinite values have no value.
                    Case{"(0-8)^0.5", ""}, Case{"0^-1", ""},
                    Case{"99999999999999999999", "99999999999999999999"},
                    Case{"9999999999999", "9999999999999"}, Case{"1/10000", "0.0001"}));

// "%.13g" writes a negative zero "-0"; the text joins what stands before it. Inside the
// evaluator an operand "-0" keeps its sign as C reads it; readers outside read "-0" as 0.
TEST(EvaluatorNegativeZero, IsWrittenAsPrintfWritesIt) {
    const Case cases[] = {
        // A product with a negative factor and a zero one.
        {"-11*0", "-0"},
        {"0*-5", "-0"},
        {"-11*0*2", "-0"},
        // A minus on a whole zero literal, also spaced and before a group.
        {"-0*5", "-0"},
        {" - 0*(15   ^1)", "-0"},
        {"-0*(0)", "-0"},
        // A minus on a zero with a fraction.
        {"-0.0*5", "-0"},
        {"-0.000*2.5", "-0"},
        // A negative zero from a group, as the operand of what follows.
        {"5*(0*-1)", "-0"},
        {"(0*-1)*3", "-0"},
        // Powers and sums keep the sign as C computes it.
        {"-0^3", "-0"},
        {"-0^2", "0"},
        {"-0-0", "-0"},
        {"-0+0", "0"},
        // A negative zero group joins the text before it; a zero dividend gives 0.
        {"(-5(*-1^3)*2", "-5"},
        {"1(0*-1)", "1"},
        {"(0*-1)+3", "3"},
        {"-0", "-0"},
        {"0/-5", "0"},
        {"-0/5", "0"},
        {"5*-", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormulaEvaluator::evaluate(c.formula), c.expected) << c.formula;
    EXPECT_FALSE(std::signbit(readNumber("-0")));
    EXPECT_FALSE(std::signbit(readNumber("-0.000")));
    EXPECT_EQ(formatNumber(readNumber(FormulaEvaluator::evaluate("-11*0"))), "0");
}

TEST(EvaluatorRemainder, FollowsTheDividendAndRefusesZero) {
    EXPECT_EQ(FormulaEvaluator::remainder("17", "5"), "2");
    EXPECT_EQ(FormulaEvaluator::remainder("0-7", "3"), "-1");
    EXPECT_EQ(FormulaEvaluator::remainder("7.5", "2"), "1.5");
    EXPECT_EQ(FormulaEvaluator::remainder("4+5", "2)"), "1");
    EXPECT_EQ(FormulaEvaluator::remainder("9", "0"), "");
    EXPECT_EQ(FormulaEvaluator::remainder("9", ""), "");
}

// A straightforward reference: an expression tree over non-negative literals evaluated
// with the usual ranks (powers, then products, then sums, each left to right), every
// intermediate value rounded to the 13-digit number form the rewriting carries. The
// generator keeps to formulas on which the text rewriting must agree with it: no
// division, no written signs, a group is negative only as an exponent, and no group is
// the base of a power.
class Reference {
  public:
    explicit Reference(unsigned seed) : m_random(seed) {}

    // The formula text and its value; nothing when a value became infinite.
    std::optional<std::pair<std::string, double>> next() {
        m_ok = true;
        std::string text;
        const double value = sum(0, text);
        if (!m_ok) return std::nullopt;
        return std::make_pair(text, value);
    }

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    double carried(double value) {
        std::string form = formatNumber(value);
        if (!std::isfinite(value)) m_ok = false;
        return readNumber(form);
    }

    void junk(std::string& text) {
        static const char* const kJunk[] = {" ", "x", "中", "=", ",", "%", "\\"};
        if (pick(0, 5) == 0) text += kJunk[pick(0, 6)];
    }

    double literal(std::string& text) {
        std::string form = std::to_string(pick(0, 30));
        if (pick(0, 4) == 0) form += "." + std::to_string(pick(1, 9));
        text += form;
        return readNumber(form);
    }

    double group(int depth, std::string& text, bool mayBeNegative) {
        std::string inner;
        const double value = sum(depth + 1, inner);
        if (value < 0 && !mayBeNegative) return literal(text);
        text += "(" + inner + ")";
        return value;
    }

    double power(int depth, std::string& text) {
        double value = literal(text);
        while (pick(0, 4) == 0) {
            text += "^";
            junk(text);
            double exponent = 0;
            if (depth < 3 && pick(0, 2) == 0) {
                exponent = group(depth, text, true);
            } else {
                const std::string form = std::to_string(pick(0, 3));
                text += form;
                exponent = readNumber(form);
            }
            value = carried(std::pow(value, exponent));
        }
        return value;
    }

    double factor(int depth, std::string& text) {
        if (depth < 3 && pick(0, 4) == 0) return group(depth, text, false);
        return power(depth, text);
    }

    double product(int depth, std::string& text) {
        double value = factor(depth, text);
        while (pick(0, 2) == 0) {
            text += "*";
            junk(text);
            value = carried(value * factor(depth, text));
        }
        return value;
    }

    double sum(int depth, std::string& text) {
        double value = product(depth, text);
        while (pick(0, 1) == 0) {
            const bool plus = pick(0, 1) == 0;
            junk(text);
            text += plus ? "+" : "-";
            const double right = product(depth, text);
            value = carried(plus ? value + right : value - right);
        }
        return value;
    }

    std::mt19937 m_random;
    bool m_ok = true;
};

TEST(EvaluatorRandomized, AgreesWithTheReference) {
    Reference reference(20261213);
    for (int i = 0; i < 20000; ++i) {
        auto formula = reference.next();
        if (!formula) continue;
        const auto& [text, value] = *formula;
        ASSERT_EQ(FormulaEvaluator::evaluate(text), formatNumber(value)) << "formula: " << text;
    }
}

}  // namespace
}  // namespace brennix

namespace brennix {
namespace {

// Long formulas cost time in proportion to their length (each operation rewrites only its
// own operands), so a hostile script line cannot stall a run.
TEST(EvaluatorLongFormulas, EndQuicklyWithTheRightValue) {
    std::string sums, products, groups, opens;
    for (int i = 0; i < 200000; ++i) {
        sums += "1+";
        products += "1*";
        groups += "(1)+";
        opens += "(";
    }
    EXPECT_EQ(FormulaEvaluator::evaluate(sums + "1"), "200001");
    EXPECT_EQ(FormulaEvaluator::evaluate(products + "7"), "7");
    EXPECT_EQ(FormulaEvaluator::evaluate(groups + "1"), "200001");
    EXPECT_EQ(FormulaEvaluator::evaluate(opens + "5" + std::string(100000, ')')), "5");
}

}  // namespace
}  // namespace brennix
