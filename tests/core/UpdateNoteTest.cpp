// The updater's note to the main program.

#include "TestSupport.h"
#include "core/UpdateNote.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

namespace fs = std::filesystem;

// Taking returns nothing when no note was left. Taking a note also deletes its file, so a second
// take finds nothing. A second note left before taking replaces the first.
TEST(UpdateNote, IsTakenOnce) {
    test::TempDir dir;
    EXPECT_EQ(takeUpdateNote(dir.path()), std::nullopt);
    ASSERT_TRUE(leaveUpdateNote(dir.path(), {true, "已更新到 1.3"}));
    const auto note = takeUpdateNote(dir.path());
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->complete);
    EXPECT_EQ(note->text, "已更新到 1.3");
    EXPECT_FALSE(fs::exists(dir / kUpdateNoteFile));
    EXPECT_EQ(takeUpdateNote(dir.path()), std::nullopt);

    ASSERT_TRUE(leaveUpdateNote(dir.path(), {false, "更新未完成: 文件[set.ini]没有签名文件\r\n第二行"}));
    ASSERT_TRUE(leaveUpdateNote(dir.path(), {false, "更新未完成: 较新的一次"}));  // replaces
    const auto incomplete = takeUpdateNote(dir.path());
    ASSERT_TRUE(incomplete);
    EXPECT_FALSE(incomplete->complete);
    EXPECT_EQ(incomplete->text, "更新未完成: 较新的一次");
}

// Whatever is found, taking removes the file. A first line other than "updated" or "incomplete",
// an empty message, or a file of 4096 bytes or more yields no note. Longer text is cut to 300
// characters.
TEST(UpdateNote, AnythingElseInItsPlaceShowsNothingOrOneShortLine) {
    test::TempDir dir;
    const fs::path file = dir / kUpdateNoteFile;
    const auto taken = [&](const std::string& bytes) {
        test::writeBytes(file, bytes);
        const auto note = takeUpdateNote(dir.path());
        EXPECT_FALSE(fs::exists(file));
        return note ? note->text : "<none>";
    };
    EXPECT_EQ(taken(""), "<none>");
    EXPECT_EQ(taken("updated"), "<none>");
    EXPECT_EQ(taken("rewritten\n已更新到 1.3\n"), "<none>");
    EXPECT_EQ(taken("updated\n\n"), "<none>");
    EXPECT_EQ(taken("incomplete\n" + std::string(4096, 'x')), "<none>");  // too large to read
    // Printable: a line break is a space, an escape sequence one replacement character.
    EXPECT_EQ(taken("incomplete\nfirst\nsecond\x1b[2J\n"), "first second\xEF\xBF\xBD");
    EXPECT_EQ(taken("updated\n" + std::string(1000, 'y') + "\n"), std::string(300, 'y'));
    // A folder in its place gives nothing.
    fs::create_directory(file);
    EXPECT_EQ(takeUpdateNote(dir.path()), std::nullopt);
}

}  // namespace
}  // namespace brennix
