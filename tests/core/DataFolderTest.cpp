// Where the program keeps its files: BRENNIX_HOME, else its own folder when that holds the
// shipped default settings and is writable, else the user's data folder, made and filled
// from the installed shipped files on first use.

#include "TestSupport.h"
#include "core/Paths.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>

namespace brennix {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

// An install tree: root/bin (the executable's folder) and root/share/brennix (the shipped
// files), and a home folder; the environment is a table.
class DataFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(bin());
        fs::create_directories(shipped() / "Script");
        writeBytes(shipped() / "sever.ini", "[a]\r\nsever=x\r\n");
        writeBytes(shipped() / "Script" / "例程.txt", "example");
        env["HOME"] = (root / "home").string();
    }
    fs::path bin() const { return root / "bin"; }
    fs::path shipped() const { return root / "share" / "brennix"; }
    fs::path resolve() const {
        return resolveProgramDir(bin(), [this](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
    }

    test::TempDir root;
    std::map<std::string, std::string> env;
};

TEST_F(DataFolder, AnInstallKeepsItsFilesInTheHomeFolderFilledOnFirstUse) {
    const fs::path data = root / "home" / ".local" / "share" / "brennix";
    EXPECT_EQ(sharedFilesDir(bin()), shipped());
    EXPECT_EQ(resolve(), data);
    EXPECT_EQ(readBytes(data / "sever.ini"), "[a]\r\nsever=x\r\n");
    EXPECT_EQ(readBytes(data / "Script" / "例程.txt"), "example");

    // The folder is the user's from now on: what they changed or removed stays so.
    writeBytes(data / "sever.ini", "mine");
    fs::remove(data / "Script" / "例程.txt");
    EXPECT_EQ(resolve(), data);
    EXPECT_EQ(readBytes(data / "sever.ini"), "mine");
    EXPECT_FALSE(fs::exists(data / "Script" / "例程.txt"));
}

TEST_F(DataFolder, XdgDataHomeWhenAbsoluteThenHome) {
    env["XDG_DATA_HOME"] = (root / "xdg").string();
    EXPECT_EQ(resolve(), root / "xdg" / "brennix");
    EXPECT_TRUE(fs::exists(root / "xdg" / "brennix" / "sever.ini"));

    env["XDG_DATA_HOME"] = "relative/data";  // not a usable XDG folder: ignored
    EXPECT_EQ(resolve(), root / "home" / ".local" / "share" / "brennix");

    env.erase("HOME");
    env.erase("XDG_DATA_HOME");  // nowhere to go: the executable's folder as before
    EXPECT_EQ(resolve(), bin());
}

TEST_F(DataFolder, AFolderWithTheShippedDefaultsKeepsItsFilesBesideItself) {
    writeBytes(bin() / "config.default.ini", "[setting]\r\n");
    EXPECT_EQ(resolve(), bin());
    EXPECT_FALSE(fs::exists(root / "home" / ".local"));

    env["BRENNIX_HOME"] = (root / "elsewhere").string();
    EXPECT_EQ(resolve(), root / "elsewhere");
    env["BRENNIX_HOME"] = "";  // an empty variable names no folder
    EXPECT_EQ(resolve(), bin());

    if (::geteuid() != 0) {  // root may write anywhere
        fs::permissions(bin(), fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(resolve(), root / "home" / ".local" / "share" / "brennix");
        fs::permissions(bin(), fs::perms::owner_write, fs::perm_options::add);
    }
}

TEST_F(DataFolder, AnExistingDataFolderIsNeverFilled) {
    const fs::path data = root / "home" / ".local" / "share" / "brennix";
    fs::create_directories(data);
    writeBytes(data / "config.ini", "moved from the old program folder");
    EXPECT_EQ(resolve(), data);
    EXPECT_FALSE(fs::exists(data / "sever.ini"));
    EXPECT_EQ(readBytes(data / "config.ini"), "moved from the old program folder");
}

}  // namespace
}  // namespace brennix
