// Server addresses and the version page.

#include "core/Text.h"
#include "updater/core/UpdateServer.h"

#include <gtest/gtest.h>
#include <vector>

namespace brennix::updater {
namespace {

TEST(ServerUrl, JoinsTheSettingAndThePath) {
    EXPECT_EQ(serverUrl("127.0.0.1:8080", kVersionPath), "http://127.0.0.1:8080/pay/banben.asp");
    EXPECT_EQ(serverUrl("https://up.example/", kMainProgram.serverPath),
              "https://up.example/pay/updata/Brennix.exe");
    EXPECT_EQ(serverUrl(" http://host/base// ", kSetTable.serverPath),
              "http://host/base/pay/updata/set.txt");
}

TEST(PublishedVersion, IsTheTrimmedTextBetweenTheLeadingVAndTheFirstEquals) {
    EXPECT_EQ(publishedVersion("v1.2=whatever follows"), "1.2");
    // Only the text before the first '=' counts, so "v1.2=3=4" gives "1.2".
    EXPECT_EQ(publishedVersion("v1.2=3=4"), "1.2");
    EXPECT_EQ(publishedVersion("v 1.2 ="), "1.2");
    EXPECT_EQ(publishedVersion("v\t2024_05-rc.1\r\n="), "2024_05-rc.1");
    EXPECT_EQ(publishedVersion("v" + std::string(32, '9') + "="), std::string(32, '9'));
}

TEST(PublishedVersion, AnythingElseIsNoVersionPage) {
    // Rejected pages include a capital or indented "v", a missing '=', an empty or spaced version,
    // GBK text, embedded line breaks, a NUL, a slash, and a page of many megabytes.
    for (const std::string& page : std::vector<std::string>{"", "V1.2=", " v1.2=", "<html>v1.2=</html>", "v1.2", "v=1.2", "v =",
          "v1 2=", utf8ToGbk("v二〇二四版="), "v1.2\r\nupdateserver=evil.example\r\n=",
          std::string("v1\0002=", 5), "v1/2=", "v" + std::string(33, '9') + "=",
          "v" + std::string(20 << 20, '9') + "="})
        EXPECT_EQ(publishedVersion(page), std::nullopt) << page.substr(0, 40);
}

TEST(CompareVersions, ComparesDottedPartsAsNumbers) {
    struct Case {
        const char *a, *b;
        // 1 means a is newer than b, -1 older, and 0 equal.
        int order;
    } cases[] = {
        {"1.10", "1.9", 1},   {"1.9", "1.10", -1}, {"1.2", "1.2", 0},      {"1.2", "1.2.0", 0},
        {"1.2.1", "1.2", 1},  {"2", "1.99.99", 1}, {"01.2", "1.2", 0},     {"1.2a", "1.2", 1},
        {"1.2-b", "1.2-a", 1}, {"10", "9", 1},     {"99999999999999999999", "99999999999999999998", 1},
        {"1..2", "1.0.2", 0}, {"a", "0", 1},
    };
    // Expected: missing parts equal zero, leading zeros are ignored, twenty-digit parts still
    // order, and trailing letters rank above none.
    for (const Case& c : cases) EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a << " " << c.b;
}

}  // namespace
}  // namespace brennix::updater
