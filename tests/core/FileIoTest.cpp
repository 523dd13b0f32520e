// Reading files that are not what they should be (a folder, an endless device, a file far
// too large) and the crash-safe writes.

#include "TestSupport.h"
#include "core/FileIo.h"
#include "core/IniFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace brennix {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

// The four cases are a readable file, an absent path, a path under a regular file (which is also
// reported as Missing, not Unreadable), and a directory. Bytes come back only when the problem is
// None.
TEST(ReadingFiles, EveryProblemIsNamedNeverThrown) {
    test::TempDir dir;
    writeBytes(dir / "small.txt", "12345");
    fs::create_directories(dir / "folder.ini");
    struct Case {
        fs::path path;
        FileProblem problem;
    };
    const Case cases[] = {{dir / "small.txt", FileProblem::None},
                          {dir / "missing.txt", FileProblem::Missing},
                          {dir / "small.txt" / "below", FileProblem::Missing},
                          {dir / "folder.ini", FileProblem::Folder}};
    for (const auto& c : cases) {
        // Seeded with Unreadable, which no case expects, so a call that left the out-parameter
        // untouched would fail the check below.
        FileProblem problem = FileProblem::Unreadable;
        const auto bytes = readFileBytes(c.path, &problem);
        EXPECT_EQ(problem, c.problem) << c.path;
        EXPECT_EQ(bytes.has_value(), c.problem == FileProblem::None) << c.path;
    }
    EXPECT_EQ(fileProblemText(FileProblem::Folder), "这是一个文件夹，不是文件");
    // None is the one problem with no text, so a caller can show the text without first checking
    // for None.
    EXPECT_EQ(fileProblemText(FileProblem::None), "");
}

// A directory with an INI name loads as an IniFile with no keys and reports Folder. readIniValue
// gives the empty value for it instead of failing.
TEST(ReadingFiles, AFolderReadsAsAnIniFileWithoutKeys) {
    test::TempDir dir;
    fs::create_directories(dir / "config.ini");
    FileProblem problem = FileProblem::None;
    const IniFile ini = IniFile::load(dir / "config.ini", &problem);
    EXPECT_EQ(problem, FileProblem::Folder);
    EXPECT_EQ(ini.get("setting", "hot"), "");
    EXPECT_EQ(readIniValue(dir / "config.ini", "setting", "hot"), "");
}

// The limit is inclusive: a 10-byte file is read with a limit of 10 and refused with 9, and the
// refusal is reported as TooLarge.
TEST(ReadingFiles, AboveTheLimitIsRefused) {
    test::TempDir dir;
    writeBytes(dir / "ten.txt", "0123456789");
    FileProblem problem = FileProblem::None;
    EXPECT_TRUE(readFileBytes(dir / "ten.txt", &problem, 10).has_value());
    EXPECT_FALSE(readFileBytes(dir / "ten.txt", &problem, 9).has_value());
    EXPECT_EQ(problem, FileProblem::TooLarge);
    // A file just above the default limit is refused without being read.
    ASSERT_EQ(::truncate((dir / "ten.txt").c_str(), static_cast<off_t>(kFileSizeLimit + 1)), 0);
    EXPECT_FALSE(readFileBytes(dir / "ten.txt", &problem).has_value());
    EXPECT_EQ(problem, FileProblem::TooLarge);
}

// Only regular files are read: an endless device is refused before a byte is read, and a
// pipe without a writer is refused at once instead of blocking.
TEST(ReadingFiles, DevicesAndPipesAreRefused) {
    // /dev/zero is refused both with an explicit 1 MiB limit and with the default. The problem is
    // Unreadable, not TooLarge, so it is refused for not being a regular file rather than by any
    // size count.
    FileProblem problem = FileProblem::None;
    EXPECT_FALSE(readFileBytes("/dev/zero", &problem, 1 << 20).has_value());
    EXPECT_EQ(problem, FileProblem::Unreadable);
    EXPECT_FALSE(readFileBytes("/dev/zero", &problem).has_value());
    EXPECT_EQ(problem, FileProblem::Unreadable);
    test::TempDir dir;
    // A FIFO that no process opens for writing; opening it for reading in the usual blocking way
    // would wait for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(readFileBytes(dir / "pipe", &problem).has_value());
    EXPECT_EQ(problem, FileProblem::Unreadable);
}

// A symlink at config.ini.tmp points at victim.txt. The write must neither write through it nor
// remove it, and it still replaces config.ini.
TEST(WritingFiles, ALinkAtTheOldTemporaryNameIsNotFollowed) {
    test::TempDir dir;
    writeBytes(dir / "victim.txt", "keep me");
    writeBytes(dir / "config.ini", "old");
    fs::create_symlink(dir / "victim.txt", dir / "config.ini.tmp");
    ASSERT_TRUE(writeFileAtomically(dir / "config.ini", "new"));
    EXPECT_EQ(readBytes(dir / "victim.txt"), "keep me");
    EXPECT_EQ(readBytes(dir / "config.ini"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "config.ini.tmp"));
    // Nothing else is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    // The three entries are victim.txt, config.ini and the link, so whatever temporary name the
    // write used has been renamed or removed.
    EXPECT_EQ(entries, 3);
}

// Mode 0600 on the existing file survives its replacement. A file created fresh only has to be
// readable by its owner.
TEST(WritingFiles, AReplacedFileKeepsItsPermissions) {
    test::TempDir dir;
    writeBytes(dir / "config.ini", "old");
    fs::permissions(dir / "config.ini", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(writeFileAtomically(dir / "config.ini", "new"));
    EXPECT_EQ(fs::status(dir / "config.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(writeFileAtomically(dir / "fresh.ini", "x"));
    EXPECT_NE(fs::status(dir / "fresh.ini").permissions() & fs::perms::owner_read, fs::perms::none);
}

// Exclusive creation fails on an existing file, which keeps its content. It also fails on a
// dangling symlink, and the link's target is not created.
TEST(WritingFiles, ExclusiveCreationNeverReplacesAnything) {
    test::TempDir dir;
    EXPECT_TRUE(createFileExclusively(dir / "a.ini", "first"));
    EXPECT_FALSE(createFileExclusively(dir / "a.ini", "second"));
    EXPECT_EQ(readBytes(dir / "a.ini"), "first");
    fs::create_symlink(dir / "nowhere", dir / "link.ini");
    EXPECT_FALSE(createFileExclusively(dir / "link.ini", "x"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

}  // namespace
}  // namespace brennix
