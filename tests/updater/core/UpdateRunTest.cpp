// One update run against an update server in memory.

#include "FakeUpdateNet.h"
#include "TempDir.h"
#include "core/FileIo.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "updater/core/ProgramInstall.h"
#include "updater/core/UpdateRun.h"
#include "updater/core/UpdateServer.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace brennix::updater {
namespace {

namespace fs = std::filesystem;
using test::FakeUpdateNet;
using test::RecordingObserver;

const std::string kServer = "update.test:8080";
std::string url(const std::string& path) { return "http://update.test:8080" + path; }

class UpdateRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_public, m_secret);
        char text[64];
        sodium_bin2base64(text, sizeof text, m_public, sizeof m_public,
                          sodium_base64_VARIANT_ORIGINAL);
        m_key = text;
        // The installed release.
        writeFileAtomically(m_dir / "Brennix", "old brennix");
        writeFileAtomically(m_dir / "Lintaro", "old lintaro");
        writeFileAtomically(m_dir / "set.ini", "old set");
        writeFileAtomically(m_dir / "sever.ini", "old sever");
        fs::permissions(m_dir / "Brennix", fs::perms::owner_all);
        // The published one.
        m_net.serve(url("/pay/banben.asp"), "v1.2=");
        publishProgram("/pay/updata/Brennix.exe", "new brennix " + std::string(300, 'b'));
        publishProgram("/pay/updata/Lintaro.exe", "new lintaro " + std::string(200, 'l'));
        m_net.serve(url("/pay/updata/set.txt"), utf8ToGbk("[设置]\r\nnew set\r\n"));
        m_net.serve(url("/pay/updata/sever.txt"), "new sever");
    }

    void publishProgram(const std::string& path, const std::string& bytes) {
        m_net.serve(url(path), bytes);
        m_net.serve(url(path) + ".sig", sign(bytes));
    }

    std::string sign(const std::string& bytes) const {
        std::string signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             m_secret);
        return signature;
    }

    UpdateConfig config(const std::string& localVersion = "") const {
        return {kServer, m_key, localVersion, m_dir.path(), m_dir.path()};
    }

    UpdateOutcome run(const UpdateConfig& c) { return runUpdate(m_net, c, m_observer); }

    std::string file(const std::string& name) const {
        return readFileBytes(m_dir / name).value_or("<missing>");
    }
    std::string version() const { return readIniValue(m_dir / "config.ini", "setting", "version"); }
    bool partialFilesLeft() const {
        for (const auto& entry : fs::directory_iterator(m_dir.path()))
            if (entry.path().extension() == ".part") return true;
        return false;
    }

    brennix::test::TempDir m_dir;
    FakeUpdateNet m_net;
    RecordingObserver m_observer;
    unsigned char m_public[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_secret[crypto_sign_SECRETKEYBYTES];
    std::string m_key;
};

TEST_F(UpdateRunTest, WithoutAServerNothingIsAsked) {
    UpdateConfig c = config();
    c.server = " ";
    EXPECT_EQ(run(c), UpdateOutcome::NoServer);
    EXPECT_TRUE(m_net.asked().empty());
    EXPECT_EQ(m_observer.log, "未设置更新服务器，直接进入程序...\r\n");
}

TEST_F(UpdateRunTest, NoVersionPageChangesNothing) {
    for (const std::string page : {"", "<html>404</html>", "1.2="}) {
        FakeUpdateNet net;
        net.serve(url("/pay/banben.asp"), page);
        RecordingObserver observer;
        EXPECT_EQ(runUpdate(net, config(), observer), UpdateOutcome::NoVersionPage) << page;
        EXPECT_EQ(net.asked(), std::vector<std::string>{url("/pay/banben.asp")});
        EXPECT_EQ(observer.log, "网络连接失败！请检查网络\r\n");
    }
    // A request that failed midway is no page, whatever part of it came.
    FakeUpdateNet net;
    net.serve(url("/pay/banben.asp"), HttpResponse{"v1.3=", 200, "Operation timed out"});
    RecordingObserver observer;
    EXPECT_EQ(runUpdate(net, config(), observer), UpdateOutcome::NoVersionPage);
    EXPECT_EQ(file("Brennix"), "old brennix");
}

TEST_F(UpdateRunTest, EqualVersionsDownloadNothing) {
    m_net.serve(url("/pay/banben.asp"), "v1.2=and anything after it");
    EXPECT_EQ(run(config("1.2")), UpdateOutcome::UpToDate);
    EXPECT_EQ(m_net.asked(), std::vector<std::string>{url("/pay/banben.asp")});
    EXPECT_EQ(m_observer.log,
              "检测本地版本号：1.2\r\n"
              "检测网络版本号：1.2\r\n"
              "版本号一致，直接进入程序...\r\n");
    EXPECT_EQ(file("Brennix"), "old brennix");
}

TEST_F(UpdateRunTest, AnEmptyLocalVersionRunsTheFullUpdateAndNotesTheVersion) {
    ASSERT_FALSE(fs::exists(m_dir / "config.ini"));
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
    EXPECT_EQ(file("Brennix"), "new brennix " + std::string(300, 'b'));
    EXPECT_EQ(file("Lintaro"), "new lintaro " + std::string(200, 'l'));
    EXPECT_EQ(file("set.ini"), utf8ToGbk("[设置]\r\nnew set\r\n"));  // bytes unchanged
    EXPECT_EQ(file("sever.ini"), "new sever");
    EXPECT_EQ(version(), "1.2");
    EXPECT_FALSE(partialFilesLeft());
    // Each download announced before its last line, and its progress reported.
    const auto& e = m_observer.events;
    const auto at = [&](const std::string& event) {
        return std::find(e.begin(), e.end(), event) - e.begin();
    };
    EXPECT_LT(at("start Brennix.exe"), at("append 正在更新文件[Brennix.exe]...100%\r\n"));
    EXPECT_LT(at("append 正在更新文件[Brennix.exe]...100%\r\n"), at("start Lintaro.exe"));
    EXPECT_LT(at("start Lintaro.exe"), at("append 正在更新文件[Lintaro.exe]...100%\r\n"));
    EXPECT_EQ(m_observer.lastDone, m_observer.lastTotal);
    EXPECT_GT(m_observer.progressReports, 2);
}

TEST_F(UpdateRunTest, ReplacedProgramsCanBeRun) {
    fs::remove(m_dir / "Lintaro");  // a first install
    ASSERT_EQ(run(config()), UpdateOutcome::Updated);
    const auto perms = [&](const char* name) { return fs::status(m_dir / name).permissions(); };
    EXPECT_EQ(perms("Brennix"), fs::perms::owner_all);  // as the old file had them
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
    EXPECT_EQ(run({c.server, m_key, c.localVersion, m_dir.path(), m_dir.path()}),
              UpdateOutcome::Updated);
    EXPECT_EQ(file("config.ini"),
              "[setting]\r\nversion=1.2\r\nupdateserver=" + kServer + "\r\ntzsl=1000\r\n");
}

TEST_F(UpdateRunTest, ABadSignatureKeepsTheOldProgramAndStillUpdatesTheTables) {
    m_net.serve(url("/pay/updata/Brennix.exe.sig"), sign("some other file"));
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_EQ(file("Lintaro"), "new lintaro " + std::string(200, 'l'));
    EXPECT_EQ(file("sever.ini"), "new sever");
    EXPECT_NE(m_observer.log.find("文件[Brennix.exe]未更新，保留原文件：签名无效\r\n"),
              std::string::npos);
    EXPECT_NE(m_observer.log.find("更新未完成，进入程序...\r\n"), std::string::npos);
    // The next start tries again.
    EXPECT_EQ(version(), "");
    EXPECT_FALSE(partialFilesLeft());
}

TEST_F(UpdateRunTest, AMissingSignatureKeepsTheOldProgram) {
    m_net.serve(url("/pay/updata/Lintaro.exe.sig"), HttpResponse{"<html>404</html>", 404, {}});
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("Lintaro"), "old lintaro");
    EXPECT_EQ(file("Brennix"), "new brennix " + std::string(300, 'b'));
    EXPECT_EQ(file("set.ini"), utf8ToGbk("[设置]\r\nnew set\r\n"));
    EXPECT_NE(m_observer.log.find("文件[Lintaro.exe]未更新，保留原文件：没有签名文件\r\n"),
              std::string::npos);
    EXPECT_FALSE(partialFilesLeft());
}

TEST_F(UpdateRunTest, WithoutAKeyNoProgramIsDownloadedButTheTablesAre) {
    UpdateConfig c = config("1.1");
    c.publicKey.clear();
    EXPECT_EQ(run(c), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_EQ(file("sever.ini"), "new sever");
    for (const auto& asked : m_net.asked()) EXPECT_EQ(asked.find(".exe"), std::string::npos);
    EXPECT_EQ(m_observer.log,
              "检测本地版本号：1.1\r\n"
              "检测网络版本号：1.2\r\n"
              "检测到新版本，正在进行更新...\r\n"
              "未设置更新公钥，程序文件不更新\r\n"
              "正在更新文件[set.ini]...100%\r\n"
              "正在更新文件[sever.ini]...100%\r\n"
              "更新未完成，进入程序...\r\n");
}

TEST_F(UpdateRunTest, AnUnusableKeyIsSaidSo) {
    UpdateConfig c = config("1.1");
    c.publicKey = "not a key";
    EXPECT_EQ(run(c), UpdateOutcome::Incomplete);
    EXPECT_NE(m_observer.log.find("更新公钥无效，程序文件不更新\r\n"), std::string::npos);
    EXPECT_EQ(file("Brennix"), "old brennix");
}

TEST_F(UpdateRunTest, ADownloadThatFailsHalfwayKeepsTheOldProgram) {
    m_net.breakHalfway(url("/pay/updata/Brennix.exe"));
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_FALSE(partialFilesLeft());
    // The last progress line stays, followed by the reason.
    EXPECT_NE(m_observer.log.find("正在更新文件[Brennix.exe]...50%\r\n"
                                  "文件[Brennix.exe]未更新，保留原文件：下载失败（transfer "
                                  "closed with outstanding read data）\r\n"),
              std::string::npos)
        << m_observer.log;
    EXPECT_EQ(file("Lintaro"), "new lintaro " + std::string(200, 'l'));
}

TEST_F(UpdateRunTest, AFailedTableRequestKeepsTheOldTable) {
    m_net.serve(url("/pay/updata/set.txt"), HttpResponse{{}, 0, "Connection refused"});
    m_net.serve(url("/pay/updata/sever.txt"), HttpResponse{"<html>500</html>", 500, {}});
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("set.ini"), "old set");
    EXPECT_EQ(file("sever.ini"), "old sever");
    EXPECT_NE(m_observer.log.find("文件[set.ini]未更新，保留原文件：Connection refused\r\n"),
              std::string::npos);
    EXPECT_NE(m_observer.log.find("文件[sever.ini]未更新，保留原文件：HTTP 500\r\n"),
              std::string::npos);
    EXPECT_EQ(version(), "");
}

TEST_F(UpdateRunTest, ACancelledRunStopsTheDownloadAndKeepsEverything) {
    m_observer.cancelAfterProgress = true;
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_EQ(file("Lintaro"), "old lintaro");
    EXPECT_EQ(file("set.ini"), "old set");
    EXPECT_NE(m_observer.log.find("保留原文件：更新已取消"), std::string::npos);
    EXPECT_FALSE(partialFilesLeft());
}

TEST_F(UpdateRunTest, AnUnwritableProgramFolderKeepsTheOldProgram) {
    // A folder where the temporary file would go.
    fs::create_directory(partialFile(m_dir / "Brennix"));
    EXPECT_EQ(run(config("1.1")), UpdateOutcome::Incomplete);
    EXPECT_EQ(file("Brennix"), "old brennix");
    EXPECT_NE(m_observer.log.find("文件[Brennix.exe]未更新，保留原文件：无法写入临时文件"),
              std::string::npos);
}

}  // namespace
}  // namespace brennix::updater
