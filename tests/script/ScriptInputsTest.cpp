// Script names and files that may not be used as they are: names holding control
// characters, files above the size limit, and lines of many calls with parenthesised
// arguments.

#include "FakeScriptContext.h"
#include "core/DrawHistory.h"
#include "core/MessageLog.h"
#include "core/Text.h"
#include "modes/ModeTable.h"
#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptLibrary.h"
#include "script/ScriptLimits.h"
#include "script/ScriptStore.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace brennix {
namespace {

namespace fs = std::filesystem;
using test::FakeScriptContext;
using test::TempDir;
using test::writeBytes;

TEST(ScriptNames, ControlCharactersAreRefusedWhereverANameComesIn) {
    TempDir folder;
    writeBytes(folder.path() / "Script" / "a.ini", utf8ToGbk("[]\r\n压大()"));
    ScriptStore store(folder.path());
    // Names holding NUL are built with an explicit length, because the pointer-only constructor
    // would stop at the NUL and yield plain "a". "\xC2\x85" is the UTF-8 form of U+0085, a C1
    // control, listed beside the C0 controls and DEL.
    const std::vector<std::string> refused = {std::string("a\0b", 3),
                                              std::string("a\0", 2),
                                              "a\x01",
                                              "a\tb",
                                              "a\nb",
                                              "a\x7F",
                                              "a\xC2\x85"};
    for (const auto& name : refused) {
        EXPECT_FALSE(store.pathOf(name).has_value()) << name;
        ASSERT_TRUE(ScriptStore::refusal(name).has_value()) << name;
        EXPECT_EQ(*ScriptStore::refusal(name), "脚本名不能含有控制字符");
        EXPECT_TRUE(ScriptStore::nameProblem(name).has_value()) << name;
        EXPECT_FALSE(store.readText(name).has_value()) << name;
    }
    // The literal is split after \xA0 because a following "b" would be read as one more hex digit
    // of the escape; "v1..2" shows that dots alone are no reason to refuse.
    for (const std::string name : {"a", "v1..2", "大小",
                                   "a\xC2\xA0"
                                   "b"})  // U+00A0 is no control
        EXPECT_FALSE(ScriptStore::refusal(name).has_value()) << name;
    // The empty name has its own message, while "a/b" is only required to be refused, whatever the
    // text.
    EXPECT_EQ(*ScriptStore::refusal(""), "请先设定脚本名");
    EXPECT_TRUE(ScriptStore::refusal("a/b").has_value());

    // With a.ini present, the plain name selects cells while the same name with an embedded NUL
    // selects none, so the NUL is not cut away to reach a.ini.
    DrawHistory history;
    history.loadHistory("1|555|15/");
    TablesScriptContext context(history);
    ScriptEngine engine(store, context);
    EXPECT_TRUE(engine.run("a").selection.any());
    EXPECT_FALSE(engine.run(std::string("a\0b", 3)).selection.any());
}

// Only the file without a control character appears, and it is listed without its .ini ending.
TEST(ScriptNames, AFileWhoseNameHoldsAControlCharacterIsNotListed) {
    TempDir folder;
    writeBytes(folder.path() / "Script" / "good.ini", "[]");
    writeBytes(folder.path() / "Script" / "bad\x01.ini", "[]");
    EXPECT_EQ(ScriptStore(folder.path()).listing(), std::vector<std::string>{"good"});
}

TEST(ScriptFiles, AFileAboveTheLimitIsRefusedAndSaidOnce) {
    TempDir folder;
    const fs::path file = folder.path() / "Script" / "big.ini";
    writeBytes(file, utf8ToGbk("[]\r\n压大()\r\n"));
    // truncate lengthens the file with zero bytes to one byte past kFileSizeLimit, so its size
    // alone triggers the refusal.
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(kFileSizeLimit + 1)), 0);
    ScriptStore store(folder.path());
    std::vector<std::string> reports;
    store.setRefusalReporter([&](const std::string& text) { reports.push_back(text); });
    DrawHistory history;
    history.loadHistory("1|555|15/");
    TablesScriptContext context(history);
    ScriptEngine engine(store, context);
    // Two runs but one report: the reporter is called only once for the same oversized file.
    EXPECT_FALSE(engine.run("big").selection.any());
    EXPECT_FALSE(engine.run("big").selection.any());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("big"), std::string::npos);
    EXPECT_NE(reports[0].find("文件太大"), std::string::npos);

    // The same refusal shows as FileProblem::TooLarge from readText and as a single notice from
    // ScriptLibrary::readScript.
    FileProblem problem = FileProblem::None;
    EXPECT_FALSE(store.readText("big", &problem).has_value());
    EXPECT_EQ(problem, FileProblem::TooLarge);
    MessageLog log;
    ModeTable scripts(ModeTableKind::Scripts), system(ModeTableKind::System, {}),
        removal(ModeTableKind::Removal, {});
    ScriptLibrary library({store, engine, scripts, system, removal, history, log});
    const auto read = library.readScript("big");
    EXPECT_FALSE(read.ok);
    ASSERT_EQ(read.notices.size(), 1u);
    EXPECT_NE(read.notices[0].find("文件太大"), std::string::npos);

    // Back within the limit, it runs.
    ASSERT_EQ(::truncate(file.c_str(), 12), 0);
    // 12 bytes is exactly the GBK text written above (2 each for "[]", "()" and the two CR LF, 4
    // for the two characters), so the shortened file holds the original script again and runs.
    EXPECT_TRUE(engine.run("big").selection.any());
}

// A line of more than 64 KiB would cost seconds at every run: the loader refuses the
// script, naming its file and the line, once until the file changes; at 64 KiB it runs.
TEST(ScriptFiles, ALineLongerThan64KiBIsRefusedWithItsFileAndLine) {
    TempDir folder;
    const fs::path file = folder.path() / "Script" / "long.ini";
    // "如果[号码(1)>" is 17 UTF-8 bytes and "0]" is 2, so 19 zeros are held back and the formula comes
    // to exactly kMaxScriptLineBytes; the assertion measures the text before utf8ToGbk converts
    // it.
    const std::string formula =
        "如果[号码(1)>" + std::string(kMaxScriptLineBytes - 19, '0') + "0]";
    ASSERT_EQ(formula.size(), kMaxScriptLineBytes);  // the longest line that runs
    writeBytes(file, utf8ToGbk("[]\r\n压大()\r\n" + formula + "0\r\n压小()\r\n"));
    ScriptStore store(folder.path());
    std::vector<std::string> reports;
    store.setRefusalReporter([&](const std::string& text) { reports.push_back(text); });
    DrawHistory history;
    history.loadHistory("1|555|15/");
    TablesScriptContext context(history);
    ScriptEngine engine(store, context);
    EXPECT_FALSE(engine.run("long").selection.any());
    EXPECT_FALSE(engine.run("long").selection.any());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "脚本long未运行: " + utf8FromPath(file) + " 第3行超过64KB");

    // Rewriting the file without the extra digit lets the script run, and no second report
    // appears.
    writeBytes(file, utf8ToGbk("[]\r\n压大()\r\n" + formula + "\r\n压小()\r\n"));
    EXPECT_TRUE(engine.run("long").selection.any());
    EXPECT_EQ(reports.size(), 1u);
}

TEST(ScriptLines, ParenthesisedArgumentsGiveTheStepByStepValues) {
    const auto context = FakeScriptContext::withSums({5, 6, 7});
    struct Case {
        std::string line;
        std::vector<int> cells;
    };
    // A call's argument runs to the first ")": "号码((2))" is the call "号码((2)" and a ")".
    const Case cases[] = {{"压号(号码((2))号码((3)))", {6}},
                          {"压号((号码((1))))", {5}},
                          {"压号(号码((1)+(1))", {6}},
                          {"压号(号码(1)x号码(号码(1)))", {5}},
                          {"压号(号码((1))) 压号(号码((3)))", {5}}};
    // With sums 5, 6 and 7, the first line becomes "压号(6)号码((3)))" and then "压号(6)7))", and 压号
    // takes "6" up to the first ")".
    for (const auto& c : cases) {
        ResultSet expected;
        for (int k : c.cells) expected.set(static_cast<std::size_t>(k));
        EXPECT_EQ(runScriptText("[]\r\n" + c.line, context).selection, expected) << c.line;
    }
}

// The 40000 terms alternate positions 1 and 2, that is sums 5 and 7, with 20000 of each, so the
// total is 240000. The "+0*i" part keeps every call text distinct, and the final "0" closes the
// last "+".
TEST(ScriptLines, ManyCallsWithParenthesisedArgumentsTakeTimeInProportion) {
    const auto context = FakeScriptContext::withSums({5, 7});
    std::string line = "如果[";
    // Distinct call texts, each argument in parentheses.
    for (int i = 0; i < 40000; ++i)
        line += "号码((" + std::to_string(1 + i % 2) + "+0*" + std::to_string(i) + "))+";
    line += "0=" + std::to_string(5 * 20000 + 7 * 20000) + "]\r\n全包()";
    EXPECT_TRUE(runScriptText(line, context).selection.all());
}

}  // namespace
}  // namespace brennix
