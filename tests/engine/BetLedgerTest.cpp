// The ledger file: every line one whole bet, the last line of a bet counts, a bet that was
// leaving when the program ended is unknown, and hostile lines are skipped.

#include "core/FileIo.h"
#include "engine/BetLedger.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brennix::test {
namespace {

// All of the stake goes on index 13 and the total equals it; site, game and time are fixed, so
// tests vary only the issue, the amount and the state.
LedgerBet betOn(long long issue, long long stake, BetState state = BetState::Sending) {
    LedgerBet bet;
    bet.site = "game.example:8080";
    bet.game = "pc28";
    bet.issue = issue;
    bet.stakes[13] = stake;
    bet.total = stake;
    bet.time = 1765000000;
    bet.state = state;
    return bet;
}

// An 18-digit issue and a second filled stake slot check that big numbers and several stakes
// survive the line format.
TEST(BetLedger, ALineReadsBackAsTheBetItWrote) {
    LedgerBet bet = betOn(123456789012345678, 500, BetState::Unknown);
    bet.stakes[0] = 7;
    bet.total = 507;
    LedgerBet back;
    ASSERT_TRUE(readLedgerLine(ledgerLine(bet), back));
    EXPECT_EQ(back.site, bet.site);
    EXPECT_EQ(back.game, bet.game);
    EXPECT_EQ(back.issue, bet.issue);
    EXPECT_EQ(back.stakes, bet.stakes);
    EXPECT_EQ(back.total, 507);
    EXPECT_EQ(back.time, bet.time);
    EXPECT_EQ(back.state, BetState::Unknown);
}

// A trailing CR is still read. Refused are an empty line, garbage, a site with a space, a 20-digit
// issue, a total that is not the sum of the stakes, the unknown state "lost", too few fields, a
// negative number and an extra field.
TEST(BetLedger, HostileLinesAreNoBets) {
    const std::string good = ledgerLine(betOn(1001, 500));
    LedgerBet bet;
    ASSERT_TRUE(readLedgerLine(good + "\r", bet));
    const std::string zeros = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    for (const std::string& line :
         std::vector<std::string>{std::string(), "garbage", "sending,a b,pc28,1001,0,0,0" + zeros,
          "sending,host,pc28,12345678901234567890,0,0,0" + zeros,  // 20-digit issue
          "sending,host,pc28,1001,5,0,0" + zeros,                  // total not the stakes' sum
          "lost,host,pc28,1001,0,0,0" + zeros, std::string("sending,host,pc28,1001,0,0,0 0"),
          "sending,host,pc28,1001,0,0,-1" + zeros, good + ",extra"})
        EXPECT_FALSE(readLedgerLine(line, bet)) << line;
}

// Settled 1001 and NotSent 1004 drop out; 1003 was still Sending when the ledger closed and comes
// back as Unknown, and the appended "sent,evil" line is skipped.
TEST(BetLedger, TheNextRunKeepsOnlyOpenBetsAndTakesLeavingOnesAsUnknown) {
    TempDir dir;
    const auto file = dir.path() / kOpenBetsFile;
    {
        BetLedger ledger(file);
        ledger.load();
        ASSERT_TRUE(ledger.add(betOn(1001, 100)));
        ledger.setState("game.example:8080", "pc28", 1001, BetState::Settled);
        ASSERT_TRUE(ledger.add(betOn(1002, 200)));
        ledger.setState("game.example:8080", "pc28", 1002, BetState::Sent);
        ASSERT_TRUE(ledger.add(betOn(1003, 300)));  // the program ends while it leaves
        ASSERT_TRUE(ledger.add(betOn(1004, 400)));
        ledger.setState("game.example:8080", "pc28", 1004, BetState::NotSent);
    }
    ASSERT_TRUE(appendDurably(file, "sent,evil\n"));
    BetLedger next(file);
    next.load();
    const auto open = next.openBets("game.example:8080", "pc28");
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].issue, 1002);
    EXPECT_EQ(open[0].state, BetState::Sent);
    EXPECT_EQ(open[1].issue, 1003);
    EXPECT_EQ(open[1].state, BetState::Unknown);
    EXPECT_TRUE(next.openBets("other.example", "pc28").empty());
    // The file now holds the two open bets only.
    const std::string bytes = readFileBytes(file).value_or("");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2);
    next.setState("game.example:8080", "pc28", 1002, BetState::Settled);
    next.setState("game.example:8080", "pc28", 1003, BetState::Settled);
    EXPECT_FALSE(next.hasOpenBets());
    // Once no bet is open, the file is left empty.
    EXPECT_EQ(readFileBytes(file).value_or("?"), "");
}

// The same site, game and issue merge: 100 + 50 gives 150 in both the total and stake 13.
TEST(BetLedger, ASecondSlipOnTheSameIssueAddsItsStakes) {
    TempDir dir;
    BetLedger ledger(dir.path() / kOpenBetsFile);
    ASSERT_TRUE(ledger.add(betOn(1001, 100)));
    ASSERT_TRUE(ledger.add(betOn(1001, 50)));
    const LedgerBet* bet = ledger.find("game.example:8080", "pc28", 1001);
    ASSERT_NE(bet, nullptr);
    EXPECT_EQ(bet->total, 150);
    EXPECT_EQ(bet->stakes[13], 150);
}

// With a folder at the file's path the write fails; add returns false and keeps nothing in memory
// either.
TEST(BetLedger, ABetThatCannotBeWrittenIsRefused) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / kOpenBetsFile);  // a folder in the way
    BetLedger ledger(dir.path() / kOpenBetsFile);
    EXPECT_FALSE(ledger.add(betOn(1001, 100)));
    EXPECT_EQ(ledger.find("game.example:8080", "pc28", 1001), nullptr);
}

}  // namespace
}  // namespace brennix::test
