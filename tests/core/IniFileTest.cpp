/*
 * Tests IniFile and the one-key helpers readIniValue and writeIniValue against files written as
 * GBK bytes. Loading parses sections and keys with case-insensitive names, and set edits only the
 * line it changes, so saving reproduces every other byte. Saving and writeIniValue write to a
 * temporary file first. The tests force that write to fail with TinyFileSizeLimit, or refuse it
 * when the existing file cannot be read, and then check that the old file stays as it was. The Ini
 * fixture gives each test a fresh TempDir holding config.ini.
 */
#include "TestSupport.h"
#include "core/IniFile.h"
#include "core/Text.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <csignal>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>

namespace brennix {
namespace {

using test::gbkByIconv;
using test::readBytes;
using test::writeBytes;

// The text uses CRLF line ends, comments starting with ';' and '#', a key and value with blanks
// around them, an empty line and an empty value. It is held as UTF-8 and converted with gbkByIconv
// before being written or compared.
const std::string kConfigText =
    "; 用户设置 (comment kept as it is)\r\n"
    "[setting]\r\n"
    "download=5\r\n"
    "Hot = 10 \r\n"
    "未知键=保留的值\r\n"
    "# another comment\r\n"
    "\r\n"
    "[对号配置]\r\n"
    "h0=大小脚本\r\n"
    "h27=\r\n";

// While it lives, no file of this process grows past 16 bytes: a write fault that works
// for root too (root writes into read-only folders).
class TinyFileSizeLimit {
  public:
    // Lowers only the soft RLIMIT_FSIZE to 16 bytes, keeping the old limits so the destructor can
    // restore them. SIGXFSZ is ignored so a write past the limit fails with an error instead of
    // ending the process.
    TinyFileSizeLimit() {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        struct rlimit small = m_before;
        small.rlim_cur = 16;
        std::signal(SIGXFSZ, SIG_IGN);
        // m_set records whether the limit changed, so the destructor restores only a limit this
        // object set.
        m_set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
        EXPECT_TRUE(m_set);
    }
    ~TinyFileSizeLimit() {
        if (m_set) ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    // Copying is deleted so exactly one object restores the limit and the signal disposition.
    TinyFileSizeLimit(const TinyFileSizeLimit&) = delete;
    TinyFileSizeLimit& operator=(const TinyFileSizeLimit&) = delete;

  private:
    struct rlimit m_before {};
    bool m_set = false;
};

class Ini : public ::testing::Test {
  protected:
    std::filesystem::path config() const { return dir / "config.ini"; }
    test::TempDir dir;
};

// The GBK file reads back as UTF-8 values. A key with an empty value is present for has but reads
// as "". A key asked for in the wrong section, or a section that does not exist, also reads as "".
TEST_F(Ini, ReadsGbkWrittenByIconv) {
    writeBytes(config(), gbkByIconv(kConfigText));
    const IniFile ini = IniFile::load(config());
    EXPECT_EQ(ini.get("setting", "download"), "5");
    EXPECT_EQ(ini.get("setting", "hot"), "10");  // blanks around the value are dropped
    EXPECT_EQ(ini.get("setting", "未知键"), "保留的值");
    EXPECT_EQ(ini.get("对号配置", "h0"), "大小脚本");
    EXPECT_TRUE(ini.has("对号配置", "h27"));
    EXPECT_EQ(ini.get("对号配置", "h27"), "");
    EXPECT_FALSE(ini.has("对号配置", "h1"));
    EXPECT_EQ(ini.get("setting", "h0"), "");
    EXPECT_EQ(ini.get("missing", "download"), "");
}

// The expected file is the source text with only the one line replaced, converted to GBK, so any
// other byte that save alters fails the comparison.
TEST_F(Ini, ChangingOneValueKeepsEveryOtherByte) {
    const std::string original = gbkByIconv(kConfigText);
    writeBytes(config(), original);
    IniFile ini = IniFile::load(config());
    ini.set("对号配置", "h0", "单双脚本");
    ASSERT_TRUE(ini.save());
    std::string expected = kConfigText;
    expected.replace(expected.find("h0=大小脚本"), std::string("h0=大小脚本").size(),
                     "h0=单双脚本");
    EXPECT_EQ(readBytes(config()), gbkByIconv(expected));
    // Loading and saving without a change writes the file back unchanged.
    ASSERT_TRUE(IniFile::load(config()).save());
    EXPECT_EQ(readBytes(config()), gbkByIconv(expected));
}

// Lookup ignores case. set rewrites the key line with the name as given to set but leaves the
// section header as the file spelled it.
TEST_F(Ini, NamesCompareWithoutRegardToCase) {
    writeBytes(config(), "[SETTING]\r\nHOT=5\r\n");
    IniFile ini = IniFile::load(config());
    EXPECT_EQ(ini.get("setting", "hot"), "5");
    ini.set("Setting", "hOt", "6");
    EXPECT_EQ(ini.bytes(), "[SETTING]\r\nhOt=6\r\n");
}

// Case folding applies to ASCII letters only, not to GBK trail bytes, so setting the other name
// adds a separate section and key instead of overwriting the first.
TEST_F(Ini, GbkTrailBytesAreNotFoldedLikeLetters) {
    // "丄" is 81 41 and "乤" is 81 61 in GBK: they differ only where ASCII has A and a.
    writeBytes(config(), "[\x81\x41]\r\n\x81\x41=1\r\n");
    IniFile ini = IniFile::load(config());
    EXPECT_EQ(ini.get("丄", "丄"), "1");
    EXPECT_EQ(ini.get("乤", "丄"), "");
    EXPECT_EQ(ini.get("丄", "乤"), "");
    ini.set("乤", "乤", "2");
    EXPECT_EQ(ini.get("丄", "丄"), "1");
    EXPECT_EQ(ini.get("乤", "乤"), "2");
}

// A new key goes after the last key of its section, before the blank line that follows it. A new
// section is appended at the end with its header.
TEST_F(Ini, NewKeysJoinTheirSectionAndNewSectionsGoLast) {
    writeBytes(config(), "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
    IniFile ini = IniFile::load(config());
    ini.set("a", "z", "3");
    ini.set("c", "w", "4");
    EXPECT_EQ(ini.bytes(), "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n[c]\r\nw=4\r\n");
}

// With a section repeated, get and set both use the first one, and the second is kept byte for
// byte.
TEST_F(Ini, FirstOfTwoEqualSectionsIsTheOneRead) {
    writeBytes(config(), "[s]\r\nk=first\r\n[s]\r\nk=second\r\n");
    IniFile ini = IniFile::load(config());
    EXPECT_EQ(ini.get("s", "k"), "first");
    ini.set("s", "k", "changed");
    EXPECT_EQ(ini.bytes(), "[s]\r\nk=changed\r\n[s]\r\nk=second\r\n");
}

// CR and LF are removed from the value, not replaced, so after saving and reloading the text stays
// one value and no section x exists.
TEST_F(Ini, LineBreaksInAValueCannotStartNewKeys) {
    IniFile ini(config());
    ini.set("setting", "tzsj", "30-40\r\n[x]\r\ny=2");
    ASSERT_TRUE(ini.save());
    const IniFile reread = IniFile::load(config());
    EXPECT_FALSE(reread.has("x", "y"));
    EXPECT_EQ(reread.get("setting", "tzsj"), "30-40[x]y=2");
}

// A UTF-8 byte order mark is skipped, LF-only line ends work, and a last line without a line end
// is still read.
TEST_F(Ini, LinuxLineEndsAndAByteOrderMarkAreRead) {
    writeBytes(config(), "\xEF\xBB\xBF[setting]\nhot=7\nqz28=60");
    const IniFile ini = IniFile::load(config());
    EXPECT_EQ(ini.get("setting", "hot"), "7");
    EXPECT_EQ(ini.get("setting", "qz28"), "60");
}

// A lone CR ends a line. Setting the value again yields bytes that reparse to the same value.
TEST_F(Ini, ALoneCarriageReturnEndsALine) {
    IniFile ini = IniFile::fromBytes("[setting]\r\ndownload=3\rhot=4\r\n");
    EXPECT_EQ(ini.get("setting", "download"), "3");
    EXPECT_EQ(ini.get("setting", "hot"), "4");
    ini.set("setting", "download", ini.get("setting", "download"));
    EXPECT_EQ(IniFile::fromBytes(ini.bytes()).get("setting", "download"), "3");
}

// A missing file reads as having no keys. writeIniValue creates it with the section header and
// CRLF ends, and the next write appends a new section.
TEST_F(Ini, MissingFileHasNoKeysAndSavingCreatesIt) {
    EXPECT_EQ(readIniValue(config(), "setting", "hot"), "");
    EXPECT_TRUE(writeIniValue(config(), "setting", "next1", "1"));
    EXPECT_EQ(readBytes(config()), "[setting]\r\nnext1=1\r\n");
    EXPECT_TRUE(writeIniValue(config(), "对号配置", "h3", "脚本"));
    EXPECT_EQ(readBytes(config()), gbkByIconv("[setting]\r\nnext1=1\r\n[对号配置]\r\nh3=脚本\r\n"));
    EXPECT_EQ(readIniValue(config(), "对号配置", "h3"), "脚本");
}

// Each refusal returns false and leaves the file as it was: an unreadable huge file, a directory,
// and a value that would push the file past kFileSizeLimit.
TEST_F(Ini, OneKeyIsNeverWrittenOverAFileThatCannotBeRead) {
    // Too large to read: replacing it with the one key would lose every other setting.
    const std::string huge = "[setting]\r\nupdatekey=k\r\nx=" + std::string(kFileSizeLimit, 'a');
    writeBytes(config(), huge);
    EXPECT_FALSE(writeIniValue(config(), "setting", "version", "1.3"));
    EXPECT_EQ(readBytes(config()), huge);
    // A folder in its place stays too.
    std::filesystem::remove(config());
    std::filesystem::create_directory(config());
    EXPECT_FALSE(writeIniValue(config(), "setting", "version", "1.3"));
    EXPECT_TRUE(std::filesystem::is_directory(config()));
    // Nor is a value written that would make the file too large to be read again.
    std::filesystem::remove(config());
    writeBytes(config(), "[setting]\r\nupdatekey=k\r\n");
    EXPECT_FALSE(writeIniValue(config(), "setting", "version", std::string(kFileSizeLimit, '1')));
    EXPECT_EQ(readIniValue(config(), "setting", "updatekey"), "k");
}

// Under the 16-byte limit the temporary write fails, so save returns false, the original stays and
// no temporary file remains. Once the limit is lifted the same object saves, and the directory
// still holds one entry.
TEST_F(Ini, FailedWriteLeavesTheOldFile) {
    const std::string original = gbkByIconv(kConfigText);
    writeBytes(config(), original);
    IniFile ini = IniFile::load(config());
    ini.set("setting", "hot", "99");
    // The write goes to a temporary file first; a file-size limit makes that write fail.
    bool saved = true;
    {
        TinyFileSizeLimit limit;
        saved = ini.save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(config()), original);
    // Recounts the directory entries on each call.
    const auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator());
    };
    EXPECT_EQ(entries(), 1);  // no temporary file is left behind
    EXPECT_TRUE(ini.save());
    EXPECT_EQ(IniFile::load(config()).get("setting", "hot"), "99");
    EXPECT_EQ(entries(), 1);
}

// With the folder at owner read and execute only, a non-root process cannot create the temporary
// file. The size limit makes the write fail for root too, so in either case the old value 10
// remains.
TEST_F(Ini, ReadOnlyFolderLeavesTheOldFile) {
    const std::string original = gbkByIconv(kConfigText);
    writeBytes(config(), original);
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root writes into a read-only folder all the same: a file-size limit fails its write.
    bool written = true;
    {
        TinyFileSizeLimit limit;
        written = writeIniValue(config(), "setting", "hot", "99");
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(config()), original);
    EXPECT_EQ(readIniValue(config(), "setting", "hot"), "10");
}

}  // namespace
}  // namespace brennix
