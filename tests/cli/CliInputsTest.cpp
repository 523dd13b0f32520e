// brennix-cli with what a user may get wrong or a file may hold: --help, a folder where a
// file belongs, endless or huge files, numbers out of range, refused script names, cells
// that would break the printed lines, and a program folder without config.ini.

#include "core/Text.h"
#include "support/CliRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using brennix::test::CliRun;
using brennix::test::readBytes;
using brennix::test::section;

class CliInputs : public ::testing::Test {
  protected:
    // m_dir is declared before m_root, so the temporary folder exists when its path is copied. The
    // constructor then adds prog/Script and a three-draw history.
    CliInputs() : m_root(m_dir.path()) {
        fs::create_directories(prog() / "Script");
        write("history.txt", "1000|123|6/1001|996|24/1002|555|15/");
    }
    fs::path prog() const { return m_root / "prog"; }
    // Paths are wrapped in single quotes because the arguments pass through a shell, which is also
    // what lets the $(printf ...) names below produce raw bytes.
    std::string path(const std::string& name) const { return "'" + (m_root / name).string() + "'"; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }
    std::string dirArgs() const {
        return "--history " + path("history.txt") + " --dir '" + prog().string() + "'";
    }
    // stderr goes to a file in the temporary folder so each test can read it back.
    CliRun run(const std::string& arguments) const {
        return brennix::test::runCliCapturingErrors(arguments, m_root / "stderr.txt");
    }

    brennix::test::TempDir m_dir;
    fs::path m_root;
};

TEST_F(CliInputs, HelpPrintsTheUsageAndExitsWithZero) {
    const CliRun all = run("--help");
    EXPECT_EQ(all.exitCode, 0);
    // rfind(text, 0) == 0 means the output starts with that text.
    EXPECT_EQ(all.out.rfind("usage: brennix-cli COMMAND [options]\n", 0), 0u);
    for (const char* command : {"tables", "check", "eval", "script", "play", "search"})
        EXPECT_NE(all.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    for (const char* command : {"tables", "check", "eval", "script", "play", "search"}) {
        // Each command accepts --help, -h, or --help after another option, and prints only its own
        // usage, with no error output.
        for (const char* form : {" --help", " -h", " --dir x --help"}) {
            const CliRun one = run(std::string(command) + form);
            EXPECT_EQ(one.exitCode, 0) << command << form;
            EXPECT_EQ(one.out.rfind(std::string("usage: brennix-cli ") + command + " ", 0), 0u)
                << command << form << ": " << one.out << one.err;
            EXPECT_TRUE(one.err.empty()) << one.err;
        }
    }
    EXPECT_EQ(run("help play").out.rfind("usage: brennix-cli play ", 0), 0u);
    // play's usage names every option it reads, and where a site's password comes from.
    const std::string play = run("play --help").out;
    for (const char* option :
         {"--dir", "--game", "--rounds", "--seed", "--fast", "--auto", "--set", "--aux",
          "--method", "--custom-multipliers", "--use-custom", "--custom-reverse", "--multiplier",
          "--code", "--account", "--captcha", "--tables"})
        EXPECT_TRUE(play.find(std::string(option) + " ") != std::string::npos ||
                    play.find(std::string(option) + "]") != std::string::npos)
            << option;
    EXPECT_NE(play.find("BRENNIX_PASSWORD"), std::string::npos);
    EXPECT_EQ(run("eval -- --help").out, "0\n");  // after "--" a formula, not an option
    // An empty command line is a usage error, and its message points to --help.
    const CliRun none = run("");
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("--help"), std::string::npos);
}

TEST_F(CliInputs, AFolderWhereAFileBelongsIsAClearError) {
    fs::create_directories(m_root / "folder");
    const std::vector<std::string> commands = {
        "check " + path("folder"),
        "tables --history " + path("folder") + " --dir '" + prog().string() + "'",
        "script --history " + path("folder") + " --dir '" + prog().string() + "' x",
        "search --history " + path("folder") + " --n 1 --m 1 --category 0",
        "tables " + dirArgs() + " --append " + path("folder"),
    };
    for (const auto& command : commands) {
        const CliRun result = run(command);
        EXPECT_EQ(result.exitCode, 2) << command;
        EXPECT_NE(result.err.find("it is a folder, not a file"), std::string::npos)
            << command << ": " << result.err;
    }
    fs::remove(prog() / "config.ini");  // the default settings the runs above were given
    // A folder named config.ini must stop every command that reads settings.
    fs::create_directories(prog() / "config.ini");
    for (const auto& command : {"tables " + dirArgs(), "script " + dirArgs() + " x",
                                "play --dir '" + prog().string() + "' --fast --rounds 1"}) {
        const CliRun result = run(command);
        EXPECT_EQ(result.exitCode, 2) << command;
        EXPECT_NE(result.err.find("cannot read settings file"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("it is a folder"), std::string::npos) << result.err;
    }
}

TEST_F(CliInputs, EndlessAndHugeFilesAreRefused) {
    // /dev/zero never ends, so it has to be refused rather than read.
    const CliRun zero = run("check /dev/zero");
    EXPECT_EQ(zero.exitCode, 2);
    EXPECT_NE(zero.err.find("it cannot be read"), std::string::npos) << zero.err;
    // A pipe without a writer is refused at once, by every command that reads a file.
    ASSERT_EQ(::mkfifo((m_root / "pipe").c_str(), 0600), 0);
    for (const std::string& command :
         {"check " + path("pipe"),
          "tables --history " + path("pipe") + " --dir '" + prog().string() + "'",
          "backtest --history " + path("pipe") + " --dir '" + prog().string() + "'",
          "search --history " + path("pipe") + " --n 1 --m 2 --category 0"}) {
        const CliRun pipe = run(command);
        EXPECT_EQ(pipe.exitCode, 2) << command;
        EXPECT_NE(pipe.err.find("it cannot be read"), std::string::npos) << pipe.err;
    }
    write("huge.txt", "1000|123|6/");
    // truncate grows the file to 17 MiB of zeros, which is past the 16 MB limit, without writing
    // that data.
    ASSERT_EQ(::truncate((m_root / "huge.txt").c_str(), 17 * 1024 * 1024), 0);
    const CliRun huge =
        run("tables --history " + path("huge.txt") + " --dir '" + prog().string() + "'");
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_NE(huge.err.find("larger than 16 MB"), std::string::npos) << huge.err;
    // The same oversized file, read as a script, must be refused too.
    fs::copy_file(m_root / "huge.txt", prog() / "Script" / "big.ini");
    const CliRun script = run("script " + dirArgs() + " big");
    EXPECT_EQ(script.exitCode, 2);
    EXPECT_NE(script.err.find("larger than 16 MB"), std::string::npos) << script.err;
}

TEST_F(CliInputs, SearchNumbersBeyondTheirRangeAreRefused) {
    // Values tried: 2^63-1, 2^32+1, 2^31, and a number beyond 64 bits. Each is refused with
    // nothing on stdout and a message on stderr.
    for (const char* n :
         {"9223372036854775807", "4294967297", "2147483648", "99999999999999999999999"}) {
        const CliRun result =
            run("search --history " + path("history.txt") + " --n " + n + " --m 1 --category 0");
        EXPECT_EQ(result.exitCode, 2) << n;
        EXPECT_TRUE(result.out.empty()) << n;
        EXPECT_FALSE(result.err.empty()) << n;
    }
    const CliRun m = run("search --history " + path("history.txt") +
                         " --n 1 --m 9223372036854775807 --category 0");
    EXPECT_EQ(m.exitCode, 2);
}

TEST_F(CliInputs, ARefusedScriptNameSaysWhyAndExitsWithTwo) {
    std::ofstream(prog() / "Script" / "a.ini", std::ios::binary)
        << brennix::utf8ToGbk("[]\r\n压大()");
    for (const char* name :
         {"\"$(printf 'a\\001')\"", "\"$(printf 'a\\tb')\"", "'a/b'", "'../a'"}) {
        const CliRun result = run("script " + dirArgs() + " " + name);
        EXPECT_EQ(result.exitCode, 2) << name;
        EXPECT_TRUE(result.out.empty()) << name << ": " << result.out;
        EXPECT_NE(result.err.find("script name refused: "), std::string::npos) << result.err;
    }
    EXPECT_NE(run("script " + dirArgs() + " \"$(printf 'a\\001')\"").err.find("控制字符"),
              std::string::npos);
    const CliRun good = run("script " + dirArgs() + " a");
    EXPECT_EQ(good.exitCode, 0);
    // The accepted name still runs and prints its result.
    EXPECT_EQ(good.out.rfind(std::string(14, ',') + "压,", 0), 0u) << good.out;
}

TEST_F(CliInputs, PrintedCellsCarryNoControlCharactersOrInvalidUtf8) {
    // Digits fields with a TAB, a line break that would start a "# " line, a NUL and bytes
    // that are no UTF-8; the history keeps them, the printed cells do not (a line break is
    // a space there, anything else a replacement character).
    std::string bad = "1000|1\t2|3/1001|4\n# injected|5/1002|7";
    // The NUL is appended on its own line because a string literal would end at it.
    bad += '\0';
    bad += "8|9/1003|\xFF\xC3|6/";
    write("bad.txt", bad);
    const CliRun result =
        run("tables --history " + path("bad.txt") + " --dir '" + prog().string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.find("\n# injected"), std::string::npos);
    EXPECT_EQ(result.out.find('\0'), std::string::npos);
    EXPECT_EQ(result.out.find('\xFF'), std::string::npos);
    const auto rows = section(result.out, "history");
    // Rows come newest first, so digits runs from issue 1003 down to 1000. The TAB and the NUL
    // each become one replacement character, and the two invalid bytes become two.
    ASSERT_EQ(rows.size(), 4u);
    const std::string replacement = "\xEF\xBF\xBD";
    const std::vector<std::string> digits = {
        "\xEF\xBF\xBD"
        "\xEF\xBF\xBD",
        "7" + replacement + "8", "4 #" /* three characters kept, the line break a space */,
        "1" + replacement + "2"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto cells = brennix::splitText(rows[i], "\t");
        // Each row must still split into 29 cells, so no bad byte has added or removed a TAB.
        ASSERT_EQ(cells.size(), 29u) << rows[i];
        EXPECT_EQ(cells[1], digits[i]) << i;
    }
}

TEST_F(CliInputs, AFolderWithoutSettingsGetsTheDefaultsAndAUsersFileIsKept) {
    const fs::path shipped = fs::path(BRENNIX_BIN_DIR) / "config.default.ini";
    ASSERT_TRUE(fs::exists(shipped));
    ASSERT_EQ(run("tables " + dirArgs()).exitCode, 0);
    // With no config.ini present, the shipped defaults are copied byte for byte.
    EXPECT_EQ(readBytes(prog() / "config.ini"), readBytes(shipped));

    std::ofstream(prog() / "config.ini", std::ios::binary) << "[setting]\r\nhot=3\r\n";
    ASSERT_EQ(run("tables " + dirArgs()).exitCode, 0);
    ASSERT_EQ(run("play --dir '" + prog().string() + "' --fast --rounds 1").exitCode, 0);
    // Neither tables nor play overwrites a config.ini the user has written.
    EXPECT_EQ(readBytes(prog() / "config.ini"), "[setting]\r\nhot=3\r\n");
}

}  // namespace
