// Server addresses and the version page.

#include "core/Text.h"
#include "updater/core/UpdateServer.h"

#include <gtest/gtest.h>

namespace brennix::updater {
namespace {

TEST(ServerUrl, JoinsTheSettingAndThePath) {
    EXPECT_EQ(serverUrl("127.0.0.1:8080", kVersionPath), "http://127.0.0.1:8080/pay/banben.asp");
    EXPECT_EQ(serverUrl("https://up.example/", kMainProgram.serverPath),
              "https://up.example/pay/updata/Brennix.exe");
    EXPECT_EQ(serverUrl(" http://host/base// ", kSetTable.serverPath),
              "http://host/base/pay/updata/set.txt");
}

TEST(PublishedVersion, IsTheTextBetweenTheLeadingVAndTheFirstEquals) {
    EXPECT_EQ(publishedVersion("v1.2=whatever follows"), "1.2");
    EXPECT_EQ(publishedVersion("v1.2=3=4"), "1.2");
    EXPECT_EQ(publishedVersion("v=1.2"), "");
    EXPECT_EQ(publishedVersion("v1.2"), "");  // no "=": nothing between
    EXPECT_EQ(publishedVersion(utf8ToGbk("v二〇二四版=")), "二〇二四版");
}

TEST(PublishedVersion, APageNotBeginningWithVIsNoVersionPage) {
    EXPECT_EQ(publishedVersion(""), std::nullopt);
    EXPECT_EQ(publishedVersion("V1.2="), std::nullopt);
    EXPECT_EQ(publishedVersion(" v1.2="), std::nullopt);
    EXPECT_EQ(publishedVersion("<html>v1.2=</html>"), std::nullopt);
}

TEST(PublishedVersion, AVersionWithALineBreakIsRefused) {
    // Written into config.ini, it would add keys of its own.
    EXPECT_EQ(publishedVersion("v1.2\r\nupdateserver=evil.example\r\n="), std::nullopt);
    EXPECT_EQ(publishedVersion(std::string("v1\0002=", 5)), std::nullopt);
    EXPECT_EQ(publishedVersion("v1.2\t="), std::nullopt);
}

}  // namespace
}  // namespace brennix::updater
