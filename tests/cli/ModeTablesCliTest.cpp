// `brennix-cli tables` shows the two mode tables before the history, one row per mode with
// its twelve cells, and repeats itself exactly with a fixed seed.

#include "support/CliRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary root holding history.txt and an empty prog folder, which are
// passed as `--history` and `--dir`.
class ModeTablesCli : public ::testing::Test {
  protected:
    // Writes 40 draws on one line as "issue|digits|sum/", with digits taken from fixed residues of
    // i. For example, i = 1 gives a = 7, b = 3, c = (9 + 4) % 10 = 3, so the draw reads
    // "100001|733|13/".
    void SetUp() override {
        m_root = m_dir.path();
        fs::create_directories(m_root / "prog");
        std::ofstream history(m_root / "history.txt", std::ios::binary);
        for (int i = 0; i < 40; ++i) {
            const int a = (i * 7) % 10, b = (i * 3) % 10, c = (i * 9 + 4) % 10;
            history << 100000 + i << '|' << a << b << c << '|' << a + b + c << '/';
        }
    }

    std::string tables(const std::string& extra) const {
        const std::string arguments = "tables --history '" + (m_root / "history.txt").string() +
                                      "' --dir '" + (m_root / "prog").string() + "' " + extra;
        // Only standard output is returned, so the section checks below see nothing the program
        // wrote to standard error.
        return brennix::test::runCli(arguments).out;
    }

    brennix::test::TempDir m_dir;
    fs::path m_root;
};

using brennix::test::section;

TEST_F(ModeTablesCli, SystemAndRemovalTablesComeFirstWithTwelveCellsPerRow) {
    const std::string out = tables("--seed 3");
    // rfind with position 0 is a starts-with test: the system table must open the output.
    EXPECT_EQ(out.rfind("# system\n", 0), 0u);
    EXPECT_LT(out.find("# removal\n"), out.find("# history\n"));
    for (const char* name : {"system", "removal"}) {
        const auto rows = section(out, name);
        // Each table has 21 rows, and every row holds twelve cells joined by eleven tabs.
        ASSERT_EQ(rows.size(), 21u) << name;
        for (const auto& row : rows) {
            std::size_t tabs = 0;
            for (char ch : row) tabs += ch == '\t';
            EXPECT_EQ(tabs, 11u) << row;
        }
    }
    EXPECT_EQ(section(out, "system")[0].rfind("标准算法\t,", 0), 0u);
    EXPECT_EQ(section(out, "removal")[20].rfind("去历史余数\t", 0), 0u);
}

TEST_F(ModeTablesCli, AFixedSeedRepeatsTheRandomRemovalModes) {
    // Two runs with the same seed must give byte-identical output, including the randomly chosen
    // removal modes.
    EXPECT_EQ(tables("--seed 11"), tables("--seed 11"));
}

}  // namespace
