// Golden tests of `brennix-cli eval`, `brennix-cli script` and the script sections of
// `brennix-cli tables`, over a temporary program folder with GBK script files.

#include "core/Text.h"
#include "support/CliRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using brennix::test::CliRun;
using brennix::test::section;

// Each test gets a temporary root holding prog/Script and history.txt with three draws. The last
// draw, 1002 with sum 15, is the newest one the scripts see.
class ScriptCommands : public ::testing::Test {
  protected:
    ScriptCommands() : m_root(m_dir.path()) {
        fs::create_directories(m_root / "prog" / "Script");
        std::ofstream(m_root / "history.txt", std::ios::binary)
            << "1000|123|6/1001|996|24/1002|555|15/";
    }
    // The name's UTF-8 bytes are reinterpreted as char8_t so that fs::path takes them as UTF-8,
    // whatever the locale. The file contents are converted to GBK.
    void script(const std::string& name, const std::string& utf8Text) {
        const std::u8string fileName(reinterpret_cast<const char8_t*>(name.data()), name.size());
        std::ofstream(m_root / "prog" / "Script" / fs::path(fileName + u8".ini"), std::ios::binary)
            << brennix::utf8ToGbk(utf8Text);
    }
    // Writes prog/config.ini in GBK, like the scripts.
    void config(const std::string& utf8Text) {
        std::ofstream(m_root / "prog" / "config.ini", std::ios::binary)
            << brennix::utf8ToGbk(utf8Text);
    }
    // Both paths are single-quoted because the arguments go through the shell.
    std::string loadArguments() const {
        return "--history '" + (m_root / "history.txt").string() + "' --dir '" +
               (m_root / "prog").string() + "'";
    }

    static CliRun run(const std::string& arguments) { return brennix::test::runCli(arguments); }

    brennix::test::TempDir m_dir;
    fs::path m_root;
};

// "压" in cells k of `selected`, each cell followed by a comma.
std::string resultText(std::initializer_list<int> selected) {
    std::string text;
    for (int k = 0; k < 28; ++k) {
        for (int s : selected)
            if (s == k) text += "压";
        text += ",";
    }
    return text + "\n";
}

// Lists the names of the "# " header lines in the order they appear, without the "# " prefix.
std::vector<std::string> sectionNames(const std::string& output) {
    std::vector<std::string> names;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("# ", 0) == 0) names.push_back(line.substr(2));
    return names;
}

TEST_F(ScriptCommands, EvalPrintsTheValueText) {
    struct Case {
        const char* formula;
        const char* expected;
    };
    // Division by zero prints an empty value, "007" keeps its leading zeros, and -2^2 yields 4, so
    // the minus applies before the power. 1/3 prints 13 decimal digits.
    for (const Case& c : {Case{"1 + 2 * 3", "7\n"}, Case{"5/0", "\n"}, Case{"007", "007\n"},
                          Case{"-2^2", "4\n"}, Case{"1/3", "0.3333333333333\n"}}) {
        const CliRun result = run(std::string("eval '") + c.formula + "'");
        EXPECT_EQ(result.exitCode, 0) << c.formula;
        EXPECT_EQ(result.out, c.expected) << c.formula;
    }
    // `eval` with no formula exits with code 2.
    EXPECT_EQ(run("eval").exitCode, 2);
}

TEST_F(ScriptCommands, ScriptRunsAgainstTheLoadedHistory) {
    script("尾数", "如果[号码(1)>13]\r\n压号尾数(号码(1)%10)\r\n引用脚本(大)");
    script("大", "[]\r\n压大()");
    // Newest 15: the tail 5 and the prediction of the script "大" (14..27).
    EXPECT_EQ(run("script " + loadArguments() + " 尾数").out,
              resultText({5, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}));
    // An unknown script name is not an error: it prints 28 empty cells.
    EXPECT_EQ(run("script " + loadArguments() + " 无此脚本").out, resultText({}));
    // A name that reaches outside the Script folder is refused with code 2 and prints nothing on
    // standard output.
    const CliRun refused = run("script " + loadArguments() + " ../x");  // says why on stderr
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    // `script` with no script name exits with code 2.
    EXPECT_EQ(run("script " + loadArguments()).exitCode, 2);
}

TEST_F(ScriptCommands, TablesShowScriptsAndTheAdvancedCheck) {
    script("b", "[]\r\n压小()");
    script("a", "如果[号码(1)>13]\r\n压大()");
    script("甲", "[]\r\n压号(号码(1))");
    config("[对号配置]\r\nh15=b\r\n");
    const CliRun result = run("tables " + loadArguments());
    ASSERT_EQ(result.exitCode, 0);
    // Both script sections come between the two mode tables and the history.
    EXPECT_EQ(sectionNames(result.out),
              (std::vector<std::string>{"system", "removal", "scripts", "advanced", "history",
                                        "log", "odds"}));
    const auto scripts = section(result.out, "scripts");
    ASSERT_EQ(scripts.size(), 3u);
    // Rows in byte order of the file names; a, predicting big after 6 and 24, lost on 24
    // (no prediction after 6) and won on 15.
    EXPECT_EQ(scripts[0],
              "a\t,14,15,16,17,18,19,20,21,22,23,24,25,26,27,\t1\t100%\t1\t1\t0\t\t\t\t1\t");
    EXPECT_EQ(scripts[1].substr(0, 2), "b\t");
    EXPECT_EQ(scripts[2].substr(0, 12), "甲\t,15,\t\t0%");  // two losses
    const auto advanced = section(result.out, "advanced");
    ASSERT_EQ(advanced.size(), 28u);
    // Row 15 names script b, as config.ini sets h15=b, together with b's prediction of cells
    // 0..13.
    EXPECT_EQ(advanced[15], "15\tb\t,0,1,2,3,4,5,6,7,8,9,10,11,12,13,\t\t\t\t\t\t\t");
    // Row 0 is labelled "00" and has no script set, so all its other fields are empty.
    EXPECT_EQ(advanced[0], "00\t\t\t\t\t\t\t\t\t");
}

}  // namespace
