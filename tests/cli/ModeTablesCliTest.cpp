// `brennix-cli tables` shows the two mode tables before the history, one row per mode with
// its twelve cells, and repeats itself exactly with a fixed seed.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ModeTablesCli : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / "brennix-cli-modes";
        fs::remove_all(m_root);
        fs::create_directories(m_root / "prog");
        std::ofstream history(m_root / "history.txt", std::ios::binary);
        for (int i = 0; i < 40; ++i) {
            const int a = (i * 7) % 10, b = (i * 3) % 10, c = (i * 9 + 4) % 10;
            history << 100000 + i << '|' << a << b << c << '|' << a + b + c << '/';
        }
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string tables(const std::string& extra) const {
        const std::string command = std::string(BRENNIX_BIN_DIR) +
                                    "/brennix-cli tables --history '" +
                                    (m_root / "history.txt").string() + "' --dir '" +
                                    (m_root / "prog").string() + "' " + extra;
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
                out.append(buffer, n);
            ::pclose(pipe);
        }
        return out;
    }

    fs::path m_root;
};

// The lines of section `name` ("# name" up to the next section).
std::vector<std::string> section(const std::string& out, const std::string& name) {
    std::istringstream in(out);
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# ", 0) == 0) {
            inside = line == "# " + name;
            continue;
        }
        if (inside) lines.push_back(line);
    }
    return lines;
}

TEST_F(ModeTablesCli, SystemAndRemovalTablesComeFirstWithTwelveCellsPerRow) {
    const std::string out = tables("--seed 3");
    EXPECT_EQ(out.rfind("# system\n", 0), 0u);
    EXPECT_LT(out.find("# removal\n"), out.find("# history\n"));
    for (const char* name : {"system", "removal"}) {
        const auto rows = section(out, name);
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
    EXPECT_EQ(tables("--seed 11"), tables("--seed 11"));
}

}  // namespace
