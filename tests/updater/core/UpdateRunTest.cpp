// One update run against an update server in memory.

#include "FakeUpdateNet.h"
#include "ReleaseKey.h"
#include "core/DefaultConfig.h"
#include "core/FileIo.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "core/UpdateNote.h"
#include "support/TempDir.h"
#include "updater/core/FolderLock.h"
#include "updater/core/UpdateRun.h"
#include "updater/core/UpdateServer.h"

#include <gtest/gtest.h>

namespace brennix::updater {
namespace {

namespace fs = std::filesystem;
using test::FakeUpdateNet;
using test::RecordingObserver;

// Host and port as the setting holds them, without a scheme; url() builds the http URLs the run is
// expected to ask for.
const std::string kServer = "update.test:8080";
std::string url(const std::string& path) { return "http://update.test:8080" + path; }

// Release contents of 312 and 212 bytes, different from the installed ones, so a replaced file is
// plain to see.
const std::string kBrennix = "new brennix " + std::string(300, 'b');
const std::string kLintaro = "new lintaro " + std::string(200, 'l');

// Each test starts with the old release installed and release 1.2 published in FakeUpdateNet with
// valid signatures. No config.ini exists, so no version is recorded.
class UpdateRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The installed release.
        writeFileAtomically(m_dir / "Brennix", "old brennix");
        writeFileAtomically(m_dir / "Lintaro", "old lintaro");
        writeFileAtomically(m_dir / "set.ini", "old set");
        writeFileAtomically(m_dir / "sever.ini", "old sever");
        // Read, write and run for the owner only, so a test can check that a replaced program
        // keeps the old file's permissions.
        fs::permissions(m_dir / "Brennix", fs::perms::owner_all);
        // The published one, release 1.2.
        m_net.serve(url("/pay/banben.asp"), "v1.2=");
        publish("/pay/updata/Brennix.exe", kBrennix);
        publish("/pay/updata/Lintaro.exe", kLintaro);
        // The table is published in GBK and must be installed byte for byte.
        publish("/pay/updata/set.txt", utf8ToGbk("[设置]\r\nnew set\r\n"));
        publish("/pay/updata/sever.txt", "new sever");
    }

    // Serves `bytes` at `path` with a signature for that path in `version`.
    void publish(const std::string& path, const std::string& bytes,
                 const std::string& version = "1.2") {
        m_net.serve(url(path), bytes);
        m_net.serve(url(path) + ".sig", m_key.signFile(path, version, bytes));
    }

    // The default empty local version is what a folder with no recorded version gives.
    UpdateConfig config(const std::string& localVersion = "") const {
        return {kServer, m_key.publicBase64(), localVersion, m_dir.path(), m_dir.path()};
    }

    UpdateOutcome run(const UpdateConfig& c) { return runUpdate(m_net, c, m_observer); }

    std::string file(const std::string& name) const {
        return readFileBytes(m_dir / name).value_or("<missing>");
    }
    std::string version() const { return readIniValue(m_dir / "config.ini", "setting", "version"); }
    // True only when all four files hold their old contents and no version is recorded.
    bool nothingChanged() const {
        return file("Brennix") == "old brennix" && file("Lintaro") == "old lintaro" &&
               file("set.ini") == "old set" && file("sever.ini") == "old sever" && version().empty();
    }
    bool temporaryFilesLeft() const {
        for (const auto& entry : fs::directory_iterator(m_dir.path()))
            if (entry.path().filename().string().find(".part-") != std::string::npos) return true;
        return false;
    }
    bool logHas(const std::string& text) const {
        return m_observer.log.find(text) != std::string::npos;
    }
    // The line Brennix shows at its next start.
    std::string note() const {
        const auto taken = takeUpdateNote(m_dir.path());
        return taken ? (taken->complete ? "+" : "-") + taken->text : "<none>";
    }

    brennix::test::TempDir m_dir;
    FakeUpdateNet m_net;
    RecordingObserver m_observer;
    test::ReleaseKey m_key;
};

TEST_F(UpdateRunTest, WithoutAServerNothingIsAsked) {
    UpdateConfig c = config();
    // A server made only of blanks counts as none.
    c.server = " ";
    EXPECT_EQ(run(c), UpdateOutcome::NoServer);
    EXPECT_TRUE(m_net.asked().empty());
    EXPECT_EQ(m_observer.log, "未设置更新服务器，直接进入程序...\r\n");
}

TEST_F(UpdateRunTest, WithoutAUsableKeyNothingIsAskedAndUpdatesAreOff) {
    // The two blank keys get the not-set message and the two that fail to decode get the invalid
    // one. None of them reaches the network or changes a file.
    for (const std::string key : {"", "  ", "not a key", "AAAA"}) {
        FakeUpdateNet net;
        RecordingObserver observer;
        UpdateConfig c = config("1.1");
        c.publicKey = key;
        EXPECT_EQ(runUpdate(net, c, observer), UpdateOutcome::UpdatesOff) << key;
        EXPECT_TRUE(net.asked().empty());
        EXPECT_EQ(observer.log, trimmed(key).empty()
                                    ? "未设置更新公钥(updatekey)，设置之前不检查更新，直接进入程序...\r\n"
                                    : "更新公钥(updatekey)无效，改正之前不检查更新，直接进入程序...\r\n");
        EXPECT_TRUE(nothingChanged());
        // rfind at position 0 checks that the note begins with this text.
        EXPECT_EQ(note().rfind("-更新已关闭: ", 0), 0u);
    }
}

TEST_F(UpdateRunTest, NoValidVersionPageChangesNothing) {
    const std::string tooLong(33, '1');
    // Refused pages: empty, HTML, no leading v, no equals sign, an empty or blank version, an
    // inner space, tab or line break, 33 characters, 20 MiB, and non-ASCII GBK text.
    const std::vector<std::string> pages = {
        "", "<html>404</html>", "1.2=", "v1.2", "v=", "v  =", "v1 2=", "v1.2\t3=",
        "v1.2\r\nupdateserver=evil.example\r\n=", "v" + tooLong + "=",
        "v" + std::string(20 << 20, '7') + "=", utf8ToGbk("v二〇二四版=")};
    for (const std::string& page : pages) {
        FakeUpdateNet net;
        net.serve(url("/pay/banben.asp"), page);
        RecordingObserver observer;
        EXPECT_EQ(runUpdate(net, config(), observer), UpdateOutcome::NoVersionPage)
            << page.substr(0, 40);
        // Only the version page is asked for; nothing more is fetched after a bad page.
        EXPECT_EQ(net.asked(), std::vector<std::string>{url("/pay/banben.asp")});
        EXPECT_EQ(observer.log, "网络连接失败！请检查网络\r\n");
    }
    // A request that failed midway is no page, whatever part of it came.
    FakeUpdateNet net;
    // A body of v1.3= with status 200 but a transfer error must still count as no page.
    net.serve(url("/pay/banben.asp"), HttpResponse{"v1.3=", 200, "Operation timed out"});
    RecordingObserver observer;
    EXPECT_EQ(runUpdate(net, config(), observer), UpdateOutcome::NoVersionPage);
    EXPECT_TRUE(nothingChanged());
    EXPECT_FALSE(fs::exists(m_dir / "config.ini"));
}

TEST_F(UpdateRunTest, EqualVersionsDownloadNothing) {
    // Blanks around the version are dropped and anything after the equals sign is ignored, so this
    // reads as 1.2.
    m_net.serve(url("/pay/banben.asp"), "v 1.2 =and anything after it");
    EXPECT_EQ(run(config("1.2")), UpdateOutcome::UpToDate);
    EXPECT_EQ(m_net.asked(), std::vector<std::string>{url("/pay/banben.asp")});
    EXPECT_EQ(m_observer.log,
              "检测本地版本号：1.2\r\n"
              "检测网络版本号：1.2\r\n"
              "版本号一致，直接进入程序...\r\n");
    EXPECT_EQ(file("Brennix"), "old brennix");
}

TEST_F(UpdateRunTest, AnOlderSignedReleaseIsNeverInstalled) {
    // Release 1.9, signed and complete, against an installed 1.10.
    m_net.serve(url("/pay/banben.asp"), "v1.9=");
    for (const char* path : {"/pay/updata/Brennix.exe", "/pay/updata/Lintaro.exe",
                             "/pay/updata/set.txt", "/pay/updata/sever.txt"})
        publish(path, "release 1.9", "1.9");
    // Versions compare part by part as numbers. 9 is below 10, so 1.9 is older than 1.10, even
    // though it sorts after it as text.
    EXPECT_EQ(run(config("1.10")), UpdateOutcome::UpToDate);
    EXPECT_EQ(m_net.asked(), std::vector<std::string>{url("/pay/banben.asp")});
    EXPECT_TRUE(logHas("网络版本不比本地版本新，不更新，直接进入程序...\r\n")) << m_observer.log;
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_EQ(file("sever.ini"), "old sever");
}

// A fresh folder gets the shipped settings, and with them this build's version: a signed
// release older than the build is never installed there, as on any other folder.
TEST_F(UpdateRunTest, AFreshFolderKnowsItsVersionAndTakesNoOlderRelease) {
    // The default config shipped in the build folder carries the build's version, which is read
    // back through readUpdateConfig.
    ASSERT_EQ(installDefaultConfig(m_dir.path(), fs::path(BRENNIX_BIN_DIR) / kDefaultConfigName),
              DefaultConfig::Installed);
    const std::string local = readUpdateConfig(m_dir.path(), m_dir.path()).localVersion;
    ASSERT_EQ(local, BRENNIX_VERSION);
    m_net.serve(url("/pay/banben.asp"), "v0.9=");
    for (const char* path : {"/pay/updata/Brennix.exe", "/pay/updata/Lintaro.exe",
                             "/pay/updata/set.txt", "/pay/updata/sever.txt"})
        publish(path, "release 0.9", "0.9");
    EXPECT_EQ(run(config(local)), UpdateOutcome::UpToDate);
    EXPECT_EQ(m_net.asked(), std::vector<std::string>{url("/pay/banben.asp")});
    EXPECT_EQ(file("Brennix"), "old brennix");
    // The recorded version stays the build's, not the refused release's.
    EXPECT_EQ(version(), BRENNIX_VERSION);
}

TEST_F(UpdateRunTest, AnEmptyLocalVersionRunsTheFullUpdateAndNotesTheVersion) {
    ASSERT_FALSE(fs::exists(m_dir / "config.ini"));
    // With no config.ini the local version read back is empty, and release 1.2 is installed over
    // it.
    EXPECT_EQ(run(config(readUpdateConfig(m_dir.path(), m_dir.path()).localVersion)),
              UpdateOutcome::Updated);
    EXPECT_EQ(m_observer.log,
              "检测本地版本号：\r\n"
              "检测网络版本号：1.2\r\n"
              "检测到新版本，正在进行更新...\r\n"
              "正在更新文件[Brennix.exe]...100%\r\n"
              "正在更新文件[Lintaro.exe]...100%\r\n"
              "正在更新文件[set.ini]...100%\r\n"
              "正在更新文件[sever.ini]...100%\r\n"
              "更新已完成，进入程序...\r\n");
    EXPECT_EQ(file("Brennix"), kBrennix);
    EXPECT_EQ(file("Lintaro"), kLintaro);
    EXPECT_EQ(file("set.ini"), utf8ToGbk("[设置]\r\nnew set\r\n"));  // bytes unchanged
    EXPECT_EQ(file("sever.ini"), "new sever");
    EXPECT_EQ(version(), "1.2");
    EXPECT_EQ(note(), "+已更新到 1.2");
    EXPECT_FALSE(temporaryFilesLeft());
    // Each download announced before its last line, and its progress reported.
    const auto& e = m_observer.events;
    // Gives the index of the first matching event. A missing event gives e.size(), so it compares
    // as the last one.
    const auto at = [&](const std::string& event) {
        return std::find(e.begin(), e.end(), event) - e.begin();
    };
    EXPECT_LT(at("start Brennix.exe"), at("append 正在更新文件[Brennix.exe]...100%\r\n"));
    EXPECT_LT(at("append 正在更新文件[Brennix.exe]...100%\r\n"), at("start Lintaro.exe"));
    EXPECT_LT(at("start Lintaro.exe"), at("append 正在更新文件[Lintaro.exe]...100%\r\n"));
    // The last report covers the whole of the last download.
    EXPECT_EQ(m_observer.lastDone, m_observer.lastTotal);
    EXPECT_GT(m_observer.progressReports, 2);
}

TEST_F(UpdateRunTest, ANewerVersionComparesByNumber) {
    m_net.serve(url("/pay/banben.asp"), "v1.10=");
    for (const char* path : {"/pay/updata/Brennix.exe", "/pay/updata/Lintaro.exe",
                             "/pay/updata/set.txt", "/pay/updata/sever.txt"})
        publish(path, "release 1.10", "1.10");
    // A local version that is no version text counts as none.
    for (const char* local : {"1.9", "1.9.9", "01.2", "bad version!"}) {
        // config.ini is reset before each pass, so the version written by the previous pass does
        // not carry over.
        writeFileAtomically(m_dir / "config.ini", "[setting]\r\nversion=1.9\r\n");
        RecordingObserver observer;
        // Each of these local versions is either below 1.10 or not a version at all, and every
        // pass installs 1.10.
        EXPECT_EQ(runUpdate(m_net, config(local), observer), UpdateOutcome::Updated) << local;
        EXPECT_EQ(version(), "1.10");
    }
}

TEST_F(UpdateRunTest, ReplacedProgramsCanBeRun) {
    fs::remove(m_dir / "Lintaro");  // a first install
    ASSERT_EQ(run(config()), UpdateOutcome::Updated);
    const auto perms = [&](const char* name) { return fs::status(m_dir / name).permissions(); };
    EXPECT_EQ(perms("Brennix"), fs::perms::owner_all);  // as the old file had them
    // A program that did not exist before is made runnable by its owner and by others.
    EXPECT_NE(perms("Lintaro") & fs::perms::owner_exec, fs::perms::none);
    EXPECT_NE(perms("Lintaro") & fs::perms::others_exec, fs::perms::none);
}

TEST_F(UpdateRunTest, TheVersionIsWrittenBesideTheOtherSettings) {
    writeFileAtomically(
        m_dir / "config.ini",
        utf8ToGbk("[setting]\r\nversion=1.1\r\nupdateserver=" + kServer + "\r\ntzsl=1000\r\n"));
    const UpdateConfig c = readUpdateConfig(m_dir.path(), m_dir.path());
    EXPECT_EQ(c.localVersion, "1.1");
    EXPECT_EQ(c.server, kServer);
    EXPECT_EQ(run({c.server, m_key.publicBase64(), c.localVersion, m_dir.path(), m_dir.path()}),
              UpdateOutcome::Updated);
    // Only the version value changes; the other keys, their order and the CRLF line ends are kept.
    EXPECT_EQ(file("config.ini"),
              "[setting]\r\nversion=1.2\r\nupdateserver=" + kServer + "\r\ntzsl=1000\r\n");
}

TEST_F(UpdateRunTest, AConfigThatCannotBeReadIsNeverReplaced) {
    // A body of kFileSizeLimit bytes after the header makes the file larger than the limit, so the
    // file cannot be read with the default limit.
    const std::string huge = "[setting]\r\nupdatekey=x\r\nbig=" + std::string(kFileSizeLimit, 'a');
    writeFileAtomically(m_dir / "config.ini", huge);
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    // Read back with twice the limit, only to compare it with what was written.
    EXPECT_TRUE(readFileBytes(m_dir / "config.ini", nullptr, 2 * kFileSizeLimit) == huge);
    EXPECT_EQ(note(), "-更新未完成: 无法写入版本号(config.ini)");
}

// Each file verifies only for its own path, the published version and its own bytes.
TEST_F(UpdateRunTest, AFileSignedForAnythingElseIsNotWritten) {
    const std::string set = utf8ToGbk("[设置]\r\nnew set\r\n");
    // One published file is replaced by bytes and a signature that do not belong together.
    struct Case {
        const char* what;
        std::string path, bytes, signature;
        const char* kept;  // the file that stays as it was
    } cases[] = {
        {"a table changed after signing", "/pay/updata/sever.txt", "evil sever",
         m_key.signFile("/pay/updata/sever.txt", "1.2", "new sever"), "sever.ini"},
        {"the editor published as the main program", "/pay/updata/Brennix.exe", kLintaro,
         m_key.signFile("/pay/updata/Lintaro.exe", "1.2", kLintaro), "Brennix"},
        {"the main program of an older release", "/pay/updata/Brennix.exe", "brennix 1.1",
         m_key.signFile("/pay/updata/Brennix.exe", "1.1", "brennix 1.1"), "Brennix"},
        {"one table as the other", "/pay/updata/set.txt", "new sever",
         m_key.signFile("/pay/updata/sever.txt", "1.2", "new sever"), "set.ini"},
        {"a signature of the bare bytes", "/pay/updata/Lintaro.exe", kLintaro,
         m_key.sign(kLintaro), "Lintaro"},
        {"another key", "/pay/updata/set.txt", set,
         test::ReleaseKey().signFile("/pay/updata/set.txt", "1.2", set), "set.ini"},
    };
    for (const Case& c : cases) {
        // Rewrites the installed files and publishes release 1.2 again, so each case changes only
        // its own file.
        SetUp();  // the installed and published releases again
        // SetUp leaves config.ini alone, so it is removed here; the empty version checked below is
        // then this case's own result.
        fs::remove(m_dir / "config.ini");
        m_net.serve(url(c.path), c.bytes);
        m_net.serve(url(c.path) + ".sig", c.signature);
        // A fresh observer, so logHas sees only this case's log.
        m_observer = RecordingObserver();
        EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete) << c.what;
        EXPECT_EQ(file(c.kept).rfind("old ", 0), 0u) << c.what;
        // The log and the note name a program by its published .exe name and a table by its
        // installed .ini name.
        const std::string label = c.kept == std::string("Brennix")   ? "Brennix.exe"
                                  : c.kept == std::string("Lintaro") ? "Lintaro.exe"
                                                                     : c.kept;
        EXPECT_TRUE(logHas("文件[" + label + "]未更新，保留原文件：签名无效（文件、路径或版本不符）"))
            << c.what << "\n"
            << m_observer.log;
        EXPECT_TRUE(logHas("更新未完成，进入程序...\r\n")) << c.what;
        EXPECT_EQ(version(), "") << c.what;  // the next start tries again
        EXPECT_EQ(note(), "-更新未完成: 文件[" + label + "]签名无效（文件、路径或版本不符）")
            << c.what;
        EXPECT_FALSE(temporaryFilesLeft()) << c.what;
    }
}

TEST_F(UpdateRunTest, AMissingSignatureKeepsTheFileAndDownloadsNothing) {
    // One signature is missing through a 404 and the other through a refused connection with
    // status 0.
    m_net.serve(url("/pay/updata/Lintaro.exe.sig"), HttpResponse{"<html>404</html>", 404, {}});
    m_net.serve(url("/pay/updata/set.txt.sig"), HttpResponse{{}, 0, "Connection refused"});
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("Lintaro"), "old lintaro");
    EXPECT_EQ(file("set.ini"), "old set");
    EXPECT_EQ(file("Brennix"), kBrennix);
    EXPECT_EQ(file("sever.ini"), "new sever");
    EXPECT_TRUE(logHas("文件[Lintaro.exe]未更新，保留原文件：没有签名文件\r\n"));
    EXPECT_TRUE(logHas("文件[set.ini]未更新，保留原文件：没有签名文件\r\n"));
    // Without a signature, the file itself is never fetched.
    for (const auto& asked : m_net.asked()) {
        EXPECT_NE(asked, url("/pay/updata/Lintaro.exe"));
        EXPECT_NE(asked, url("/pay/updata/set.txt"));
    }
    // The note lists both reasons in the order the files are handled.
    EXPECT_EQ(note(), "-更新未完成: 文件[Lintaro.exe]没有签名文件；文件[set.ini]没有签名文件");
}

TEST_F(UpdateRunTest, ADownloadThatFailsHalfwayKeepsTheOldProgram) {
    // Traced through FakeUpdateNet: kBrennix has 312 bytes, so 156 are delivered in pieces of
    // 312/3+1 = 105. The reports are 105/312, then 156/312, which shows as 50%.
    m_net.breakHalfway(url("/pay/updata/Brennix.exe"));
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_FALSE(temporaryFilesLeft());
    // The last progress line stays, followed by the reason.
    EXPECT_TRUE(logHas("正在更新文件[Brennix.exe]...50%\r\n"
                       "文件[Brennix.exe]未更新，保留原文件：下载失败（transfer "
                       "closed with outstanding read data）\r\n"))
        << m_observer.log;
    EXPECT_EQ(file("Lintaro"), kLintaro);
}

TEST_F(UpdateRunTest, AnEndlessDownloadStopsAtTheLimit) {
    m_net.serveEndless(url("/pay/updata/Brennix.exe"));
    UpdateConfig c = config("1.1");
    // 3u << 20 is 3145728 bytes, exactly 48 of the fake's 64 KiB pieces. The fake reports progress
    // only after the sink accepts a piece, so the sink must refuse the piece that would pass the
    // limit.
    c.maxProgramBytes = 3u << 20;
    EXPECT_EQ(run(c), UpdateOutcome::Incomplete);
    EXPECT_LE(m_observer.lastDone, c.maxProgramBytes);
    EXPECT_TRUE(logHas("文件[Brennix.exe]未更新，保留原文件：文件超过3MB，已停止下载\r\n"))
        << m_observer.log;
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_EQ(file("Lintaro"), kLintaro);
}

TEST_F(UpdateRunTest, AFailedTableRequestKeepsTheOldTable) {
    // The tables are fetched with get, since that reads the error text and status served here. One
    // request fails with no status, the other returns 500.
    m_net.serve(url("/pay/updata/set.txt"), HttpResponse{{}, 0, "Connection refused"});
    m_net.serve(url("/pay/updata/sever.txt"), HttpResponse{"<html>500</html>", 500, {}});
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("set.ini"), "old set");
    EXPECT_EQ(file("sever.ini"), "old sever");
    // A failed request is reported by its error text, and a bad status as HTTP followed by the
    // code.
    EXPECT_TRUE(logHas("文件[set.ini]未更新，保留原文件：Connection refused\r\n"));
    EXPECT_TRUE(logHas("文件[sever.ini]未更新，保留原文件：HTTP 500\r\n"));
    EXPECT_EQ(version(), "");
}

TEST_F(UpdateRunTest, ACancelledRunStopsTheDownloadAndKeepsEverything) {
    // The first progress report sets the cancel flag. nothingChanged then shows that the whole run
    // stops, not only that download, and that no version is written.
    m_observer.cancelAfterProgress = true;
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_TRUE(nothingChanged());
    EXPECT_TRUE(logHas("保留原文件：更新已取消"));
    EXPECT_FALSE(temporaryFilesLeft());
}

TEST_F(UpdateRunTest, LinksAndFilesBesideTheProgramAreNeverWrittenThrough) {
    // What an earlier version wrote to, and a name of the pattern used now, placed beforehand.
    brennix::test::TempDir elsewhere;
    writeFileAtomically(elsewhere / "victim", "untouched");
    // Links and a plain file sit under names like the temporary ones. The run must write its
    // downloads under fresh names and leave all three as they were.
    fs::create_symlink(elsewhere / "victim", m_dir / "Brennix.part");
    fs::create_symlink(elsewhere / "victim", m_dir / "Lintaro.part-AAAAAA");
    writeFileAtomically(m_dir / "Brennix.part-BBBBBB", "someone's file");
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Updated) << m_observer.log;
    EXPECT_EQ(file("Brennix"), kBrennix);
    EXPECT_EQ(readFileBytes(elsewhere / "victim"), "untouched");
    EXPECT_TRUE(fs::is_symlink(m_dir / "Brennix.part"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "Lintaro.part-AAAAAA"));
    EXPECT_EQ(file("Brennix.part-BBBBBB"), "someone's file");
}

TEST_F(UpdateRunTest, AProgramThatCannotBeReplacedIsSaidSo) {
    // A folder in the program's place: the rename fails, the download is removed.
    fs::remove(m_dir / "Brennix");
    fs::create_directory(m_dir / "Brennix");
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_TRUE(fs::is_directory(m_dir / "Brennix"));
    EXPECT_TRUE(logHas("文件[Brennix.exe]未更新，保留原文件：无法替换文件（")) << m_observer.log;
    EXPECT_FALSE(temporaryFilesLeft());
}

TEST_F(UpdateRunTest, ASecondUpdaterInTheSameFolderChangesNothing) {
    std::string why;
    // `first` holds the folder lock for the whole test, so the run finds it taken.
    const auto first = FolderLock::take(m_dir.path(), why);
    ASSERT_TRUE(first) << why;
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Busy);
    EXPECT_TRUE(m_net.asked().empty());
    EXPECT_EQ(m_observer.log, "另一个 Quillet 正在更新，不更新，直接进入程序...\r\n");
    EXPECT_TRUE(nothingChanged());
}

TEST_F(UpdateRunTest, ALinkInPlaceOfTheLockFileIsNotFollowed) {
    brennix::test::TempDir elsewhere;
    // A link at the lock file's name points to a path that does not exist. The run reports Busy
    // and creates nothing at the link's target.
    fs::create_symlink(elsewhere / "lock", m_dir / kLockFile);
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Busy);
    EXPECT_FALSE(fs::exists(elsewhere / "lock"));
    EXPECT_TRUE(m_net.asked().empty());
    EXPECT_TRUE(nothingChanged());
}

}  // namespace
}  // namespace brennix::updater
