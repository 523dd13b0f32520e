// The bet journal: whole rows appended once per bet, a journal that cannot be written
// reported once, and the rows read back with their figures.

#include "BettingFixture.h"
#include "betting/BetJournal.h"
#include "betting/JournalReport.h"
#include "core/CsvExport.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brennix::test {
namespace {

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SettledBet bet(const std::string& issue, double profit, const std::string& game = "pc28") {
    SettledBet b;
    b.time = "2026-12-14T10:00:00";
    b.site = "www.example.cn";
    b.game = game;
    b.issue = issue;
    b.total = 1000;
    b.multiplier = "2";
    b.won = 1000 + profit;
    b.profit = profit;
    b.balance = 5000 + profit;
    b.ev = -1.234;
    return b;
}

const std::string kHead = std::string(kUtf8Bom) + kJournalHeader + "\n";

class BetJournalTest : public ::testing::Test {
  protected:
    test::TempDir m_dir;
    std::filesystem::path m_file = m_dir / "journal.csv";
};

TEST_F(BetJournalTest, AFreshJournalGetsTheBomTheHeaderAndOneRowPerBet) {
    BetJournal journal(m_file);
    journal.onBetSettled(bet("1001", 750));
    journal.onBetSettled(bet("1002", -1000));
    EXPECT_EQ(readBytes(m_file),
              kHead +
                  "\"2026-12-14T10:00:00\",\"www.example.cn\",\"pc28\",\"1001\","
                  "1000,2,1750,750,5750,-1.23\n"
                  "\"2026-12-14T10:00:00\",\"www.example.cn\",\"pc28\",\"1002\","
                  "1000,2,0,-1000,4000,-1.23\n");
}

// A record page's issue cell holding a terminal command and a whole forged row: no valid
// issue, so it never reaches the journal, and nothing else shows for it but one line.
TEST_F(BetJournalTest, AnIssueThatIsNoIssueNeverReachesTheJournal) {
    BetJournal journal(m_file);
    std::vector<std::string> reports;
    journal.setProblemReporter([&](const std::string& text) { reports.push_back(text); });
    int recorded = 0;
    Subscription counting = journal.betRecorded.connect([&](const SettledBet&) { ++recorded; });
    const std::string forged =
        "1001\x1b[2J\n2026-12-14T10:00:00,www.example.cn,pc28,1002,0,1,1000000000,1000000000,0,"
        "0.00";
    for (const std::string& issue : {forged, std::string(), std::string("0"),
                                     std::string("1234567890123456789"), std::string("12a")})
        journal.onBetSettled(bet(issue, 194));
    EXPECT_FALSE(std::filesystem::exists(m_file));
    EXPECT_EQ(recorded, 0);
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[0], "结算记录的期号“1001\xEF\xBF\xBD 2026-12-14T10:”不是期号，未记入投注日志");
    journal.onBetSettled(bet("1002", 5));
    JournalContents contents;
    ASSERT_TRUE(parseJournal(readBytes(m_file), contents));
    ASSERT_EQ(contents.rows.size(), 1u);
    EXPECT_EQ(contents.rows[0].profit, 5);
}

// Whatever a text field holds (the site's address is the user's, a game id could be
// anything), it stays one printable field of one row.
TEST_F(BetJournalTest, TextFieldsStayInsideTheirQuotes) {
    BetJournal journal(m_file);
    SettledBet odd = bet("1001", 750);
    odd.site = "www.a.cn\x1b]0;x\x07\r\n\"2026-12-14T10:00:00\",\"b\",\"pc28\",\"1002\",0,1,"
               "1000000000,1000000000,0,0.00";
    odd.game = "pc\"28\",x";
    journal.onBetSettled(odd);
    const std::string text = readBytes(m_file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);  // the header and one row
    JournalContents contents;
    ASSERT_TRUE(parseJournal(text, contents));
    EXPECT_TRUE(contents.skippedLines.empty());
    ASSERT_EQ(contents.rows.size(), 1u);
    EXPECT_EQ(contents.rows[0].site,
              "www.a.cn\xEF\xBF\xBD \"2026-12-14T10:00:00\",\"b\",\"pc28\",\"1002\",0,1,1000000000,"
              "1000000000,0,0.00");
    EXPECT_EQ(contents.rows[0].game, "pc\"28\",x");
    EXPECT_EQ(figuresText(journalFigures(contents.rows)),
              "bets=1\nwins=1\nlosses=0\nprofit=750\nmax_drawdown=0\n"
              "longest_losing_streak=0\nmax_multiplier=2\nev=-1.23\n");
}

TEST_F(BetJournalTest, ABetIsJournaledOnceAlsoAfterARestart) {
    {
        BetJournal journal(m_file);
        journal.onBetSettled(bet("1001", 750));
        journal.onBetSettled(bet("1001", 750));  // the record settled again after an outage
    }
    BetJournal restarted(m_file);
    int recorded = 0;
    Subscription counting = restarted.betRecorded.connect([&](const SettledBet&) { ++recorded; });
    restarted.onBetSettled(bet("1001", 750));
    restarted.onBetSettled(bet("1002", 10));
    SettledBet otherGame = bet("1001", 5, "jnd28");
    restarted.onBetSettled(otherGame);  // the same issue of another game is another bet
    JournalContents contents;
    ASSERT_TRUE(parseJournal(readBytes(m_file), contents));
    ASSERT_EQ(contents.rows.size(), 3u);
    EXPECT_EQ(contents.rows[1].issue, "1002");
    EXPECT_EQ(contents.rows[2].game, "jnd28");
    EXPECT_EQ(recorded, 2);
}

TEST_F(BetJournalTest, TheTestGameStartsItsIssuesAfreshAtEveryLogin) {
    BetJournal journal(m_file);
    journal.onBetSettled(bet("100101", 5, kTestGameId));
    journal.onBetSettled(bet("100101", 5, kTestGameId));
    journal.testGameRestarted();
    journal.onBetSettled(bet("100101", 7, kTestGameId));
    BetJournal nextRun(m_file);
    nextRun.onBetSettled(bet("100101", 9, kTestGameId));
    JournalContents contents;
    ASSERT_TRUE(parseJournal(readBytes(m_file), contents));
    ASSERT_EQ(contents.rows.size(), 3u);
    EXPECT_EQ(contents.rows[2].profit, 9);
}

TEST_F(BetJournalTest, AJournalThatCannotBeWrittenIsOneReportAndTheBetsGoOn) {
    std::filesystem::create_directory(m_file);  // a folder where the file should be
    BetJournal journal(m_file);
    std::vector<std::string> reports;
    journal.setProblemReporter([&](const std::string& text) { reports.push_back(text); });
    int recorded = 0;
    Subscription counting = journal.betRecorded.connect([&](const SettledBet&) { ++recorded; });
    journal.onBetSettled(bet("1001", 1));
    journal.onBetSettled(bet("1002", 2));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("投注照常进行"), std::string::npos);
    EXPECT_EQ(recorded, 2);
    std::filesystem::remove(m_file);
    journal.onBetSettled(bet("1003", 3));  // writable again: written, and a new failure is
    EXPECT_NE(readBytes(m_file).find(",1003,"), std::string::npos);  // reported again
}

TEST_F(BetJournalTest, ATornLastLineStaysApartFromTheNextRow) {
    std::ofstream(m_file, std::ios::binary) << kHead << "2026-12-14T10:00:00,www.exa";
    BetJournal journal(m_file);
    journal.onBetSettled(bet("1001", 750));
    JournalContents contents;
    ASSERT_TRUE(parseJournal(readBytes(m_file), contents));
    ASSERT_EQ(contents.rows.size(), 1u);
    EXPECT_EQ(contents.rows[0].issue, "1001");
    EXPECT_EQ(contents.skippedLines, std::vector<long long>{2});
}

TEST_F(BetJournalTest, AReplayWritesNothing) {
    BetJournal journal(m_file);
    journal.setEnabled(false);
    journal.onBetSettled(bet("1001", 750));
    EXPECT_FALSE(std::filesystem::exists(m_file));
}

// --- reading back -------------------------------------------------------------------

TEST(JournalReport, TornAndForeignRowsAreSkippedByLine) {
    const std::string text =
        kHead +
        "2026-12-14T10:00:00,本地,qz28,1,1000,1,0,-1000,1,-0.56\n"         // 2
        "2026-12-14T10:00:01,\"a,b\",qz28,2,1000,1,2000,1000,1,-0.56\r\n"  // 3: quoted
        "hello,world\n"                                                    // 4: foreign
        "2026-12-14T10:00:02,本地,qz28,3,1000,1,0,-1000,1,abc\n"           // 5: not a number
        "\n"                                                               // blank
        "2026-12-14T10:00:03,本地,qz28,4,1000,1,0,-1000,1,-0.56,extra\n"   // 7: 11 fields
        "2026-12-14T10:00:04,本地,qz28,5,1000,1,0,-1000,1,-0.5";           // 8: torn
    JournalContents contents;
    ASSERT_TRUE(parseJournal(text, contents));
    ASSERT_EQ(contents.rows.size(), 2u);
    EXPECT_EQ(contents.rows[1].site, "a,b");
    EXPECT_EQ(contents.skippedLines, (std::vector<long long>{4, 5, 7, 8}));
    JournalContents other;
    EXPECT_FALSE(parseJournal("round,issue,sum\n1,2,3\n", other));
}

// Rows of older journals (unquoted) and of this writer (quoted) read alike; a row whose
// issue is no issue is skipped, as is a line far longer than any row.
TEST(JournalReport, OldAndQuotedRowsReadAlike) {
    const std::string text =
        kHead +
        "2026-12-14T10:00:00,www.a.cn,pc28,1001,1000,2,1750,750,5750,-1.23\n"              // 2
        "\"2026-12-14T10:00:01\",\"www.a.cn\",\"pc28\",\"1002\",1000,2,0,-1000,4750,-1.23\n"  // 3
        "\"2026-12-14T10:00:02\",\"www.a.cn\",\"pc28\",\"1\x1b\",1000,2,0,-1000,4750,-1.23\n"  // 4
        "2026-12-14T10:00:03,www.a.cn,pc28,0,1000,2,0,-1000,4750,-1.23\n"                  // 5
        + std::string(3 * kMaxJournalLine, 'x') + "\n"                                    // 6
        "\"2026-12-14T10:00:04\",\"www.a.cn\",\"pc28\",\"1003\",1000,2,2000,1000,5750,-1.23\n";
    JournalContents contents;
    ASSERT_TRUE(parseJournal(text, contents));
    ASSERT_EQ(contents.rows.size(), 3u);
    EXPECT_EQ(contents.rows[0].issue, "1001");
    EXPECT_EQ(contents.rows[1].issue, "1002");
    EXPECT_EQ(contents.rows[1].site, "www.a.cn");
    EXPECT_EQ(contents.rows[2].issue, "1003");
    EXPECT_EQ(contents.skippedLines, (std::vector<long long>{4, 5, 6}));
    // What this writer writes, this reader reads back.
    const SettledBet written = bet("1004", -1000);
    JournalContents back;
    ASSERT_TRUE(parseJournal(kHead + journalRow(written), back));
    ASSERT_EQ(back.rows.size(), 1u);
    EXPECT_EQ(journalRow(back.rows[0]), journalRow(written));
}

// The parser holds one line at a time: fed in pieces of any size it reads what it reads
// from the whole text, and a journal of many thousand rows sums up as computed by hand.
TEST(JournalReport, PiecesOfAnySizeReadAsTheWhole) {
    // Cycles of +400, -100, -100, -100 at multipliers 1, 2, 4, 8: profit 100 a cycle, the
    // drawdown 300 and the losing streak 3 in every cycle.
    std::string text = kHead;
    const int cycles = 5000;
    const double profits[] = {400, -100, -100, -100};
    for (int i = 0; i < cycles * 4; ++i) {
        SettledBet row = bet(std::to_string(100000 + i), profits[i % 4]);
        row.multiplier = std::to_string(1 << (i % 4));
        row.ev = -0.25;
        text += journalRow(row);
        if (i == 7777) text += "2026-12-14T10:00:00,www.a.cn,pc28,torn\n";
    }
    const std::string expected =
        "bets=20000\nwins=5000\nlosses=15000\nprofit=500000\nmax_drawdown=300\n"
        "longest_losing_streak=3\nmax_multiplier=8\nev=-5000.00\n";
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4093}, text.size()}) {
        SCOPED_TRACE(piece);
        FiguresTally tally;
        std::vector<long long> skipped;
        JournalParser parser([&](const SettledBet& row) { tally.add(row); },
                             [&](long long line) { skipped.push_back(line); });
        for (std::size_t at = 0; at < text.size(); at += piece)
            ASSERT_TRUE(parser.feed(std::string_view(text).substr(at, piece)));
        ASSERT_TRUE(parser.finish());
        EXPECT_EQ(figuresText(tally.figures()), expected);
        EXPECT_EQ(skipped, std::vector<long long>{7780});  // header, 7778 rows, then it
    }
}

TEST(JournalReport, FiguresEqualTheHandComputedTable) {
    // profit:  +500  -1000  -2000  +3500  -100  -100  -100
    // running:  500   -500  -2500   1000   900   800   700   peak 500 then 1000
    // drawdown from 500 to -2500 = 3000; losing streaks 2 and 3; ev sum -7.00
    const double profits[] = {500, -1000, -2000, 3500, -100, -100, -100};
    const char* multipliers[] = {"1", "2", "4", "8", "1", "1", "1.5"};
    std::vector<SettledBet> rows;
    for (int i = 0; i < 7; ++i) {
        SettledBet b = bet(std::to_string(i), profits[i]);
        b.multiplier = multipliers[i];
        b.ev = -1;
        rows.push_back(b);
    }
    EXPECT_EQ(figuresText(journalFigures(rows)),
              "bets=7\nwins=2\nlosses=5\nprofit=700\nmax_drawdown=3000\n"
              "longest_losing_streak=3\nmax_multiplier=8\nev=-7.00\n");
    const RunningTotals totals = runningTotals(rows);
    EXPECT_EQ(totals.profit, (std::vector<double>{500, -500, -2500, 1000, 900, 800, 700}));
    EXPECT_EQ(totals.ev.back(), -7);
    EXPECT_EQ(figuresText(journalFigures({})),
              "bets=0\nwins=0\nlosses=0\nprofit=0\nmax_drawdown=0\n"
              "longest_losing_streak=0\nmax_multiplier=0\nev=0.00\n");
}

TEST(JournalReport, RowsAreSelectedByGameAndDay) {
    std::vector<SettledBet> rows = {bet("1", 1, "pc28"), bet("2", 2, "jnd28"), bet("3", 3)};
    rows[0].time = "2026-12-13T23:59:59";
    EXPECT_EQ(selectRows(rows, "pc28", "").size(), 2u);
    EXPECT_EQ(selectRows(rows, "", "2026-12-14").size(), 2u);
    EXPECT_EQ(selectRows(rows, "pc28", "2026-12-14").at(0).issue, "3");
    EXPECT_TRUE(isDayText("2026-12-14"));
    EXPECT_FALSE(isDayText("2026-12-4"));
    EXPECT_FALSE(isDayText("2026/12/14"));
}

// --- the engine journals what its settlement made final -----------------------------

class EngineJournalTest : public BettingFixture {
  protected:
    void SetUp() override {
        BettingFixture::SetUp();
        engine->journal().setClock([] { return std::string("2026-12-14T10:00:00"); });
        loadDraws(10);
        setBalance("100000");
    }
    std::vector<SettledBet> journalRows() {
        JournalContents contents;
        EXPECT_TRUE(parseJournal(readBytes(dir() / "journal.csv"), contents));
        return contents.rows;
    }
};

TEST_F(EngineJournalTest, ATestGameBetIsJournaledWithItsSlip) {
    params().setValue(param::Multiplier, "3");
    board().setBoxText(13, "1000");
    betting().submitBet();
    params().setValue(param::Multiplier, "1");  // moved before the settlement
    appendDraw(13);
    betting().settle();
    EXPECT_EQ(readBytes(dir() / "journal.csv"),
              kHead + "\"2026-12-14T10:00:00\",\"本地\",\"qz28\",\"1010\",1000,3,13330,12330,112330,"
                      "-0.25\n");
}

TEST_F(EngineJournalTest, ASiteRecordSettledAgainAfterARestartIsJournaledOnce) {
    engine->setGameId("pc28");
    engine->setSiteHost("www.example.cn");
    const BetRecord record{"1009", "1000", "1750", ""};
    betting().settleRecord(record);
    engine = std::make_unique<Engine>(dir());  // the program starts again
    engine->setGameId("pc28");
    engine->setSiteHost("www.example.cn");
    loadDraws(10);
    betting().settleRecord(record);
    EXPECT_TRUE(logged("1009盈利 750", colour::kRed));  // settled again, as before
    const auto rows = journalRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].site, "www.example.cn");
    EXPECT_EQ(rows[0].profit, 750);
    EXPECT_EQ(rows[0].ev, 0);  // a bet this run did not send has no known expected value
}

}  // namespace
}  // namespace brennix::test
