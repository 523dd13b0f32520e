/*
 * Gives each betting test a fresh engine whose settings live in a temporary folder. SetUp
 * subscribes to the auto-betting part's betSubmitted signal, so `slips` records each slip it
 * submits. Tests shape the engine in two ways. config() writes config.ini and reloads the
 * settings. loadDraws() builds the history, and it must come before appendDraw(), which numbers
 * its draw from the newest issue. The other helpers forward to engine parts or search the log by
 * text and colour.
 */
#pragma once
// An engine on the test game in a temporary program folder, with a fixed clock and seed.

#include "core/Text.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace brennix::test {

class BettingFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(m_dir);
        engine->setGameId("qz28");
        engine->log().setClock([] { return std::string("00:00:00"); });
        engine->random().setFixedSeed(1);
        m_subscription = engine->autoBetting().betSubmitted.connect(
            [this](const BetSlip& slip) { slips.push_back(slip); });
    }
    // The engine is destroyed first, while the temporary folder it was built on still exists.
    void TearDown() override { engine.reset(); }

    // Writes section "setting" of config.ini (CR LF lines) and loads it.
    void config(const std::vector<std::string>& lines) {
        // Binary mode keeps the written CR LF pairs unchanged. The file is truncated, so keys from
        // an earlier call vanish, and looping tests rely on that.
        std::ofstream out(m_dir / "config.ini", std::ios::binary);
        out << "[setting]\r\n";
        // Lines are given in UTF-8 and stored converted to GBK.
        for (const auto& line : lines) out << utf8ToGbk(line) << "\r\n";
        out.close();
        engine->loadSettings();
    }
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    const std::filesystem::path& dir() const { return m_dir; }

    // Draws 1000 .. 1000 + count - 1, all with the sum 0.
    void loadDraws(int count, long long first = 1000) {
        std::string text;
        // Each draw is written as issue, "|000|0" and a slash. For example, count 2 gives
        // "1000|000|0/1001|000|0/".
        for (int i = 0; i < count; ++i) text += std::to_string(first + i) + "|000|0/";
        engine->history().loadHistory(text);
    }
    // The next draw with the given sum (digits chosen to make it).
    void appendDraw(int sum) {
        const long long issue = engine->history().issue(0) + 1;
        // Digits are filled from the first, up to 9 each: sum 13 gives 9, 4, 0 and sum 5 gives 5,
        // 0, 0.
        const int a = std::min(sum, 9), b = std::min(sum - a, 9), c = sum - a - b;
        engine->history().appendDraw(std::to_string(issue), std::to_string(a), std::to_string(b),
                                     std::to_string(c), std::to_string(sum));
    }

    AutoBetting& betting() { return engine->autoBetting(); }
    BetBoard& board() { return engine->board(); }
    RoundParameters& params() { return engine->roundParameters(); }
    const std::string& param(param::Row row) { return engine->roundParameters().value(row); }
    void setBalance(const std::string& coins) { engine->statusBar().setBalance(coins); }
    std::string balance() { return engine->statusBar().field(3); }
    std::vector<std::string> logTexts() const {
        std::vector<std::string> texts;
        for (const auto& line : engine->log().lines()) texts.push_back(line.text);
        return texts;
    }
    bool logged(const std::string& text, int colour) const {
        for (const auto& line : engine->log().lines())
            if (line.text == text && line.colour == colour) return true;
        return false;
    }

    std::unique_ptr<Engine> engine;
    std::vector<BetSlip> slips;

  private:
    test::TempDir m_temp;
    // Declared after m_temp, so the reference binds to the path of a folder that is already built.
    const std::filesystem::path& m_dir = m_temp.path();
    Subscription m_subscription;
};

}  // namespace brennix::test
