// Choosing a game reads the site's address from sever.ini: host[:port] and nothing else.

#include "SiteSessionTestSupport.h"
#include "core/IniFile.h"
#include "engine/GameSelection.h"
#include "sites/GameCatalogue.h"

#include <stdexcept>

namespace brennix::test {
namespace {

using GameSelection = SiteSessionFixture;

const GameChoice& deSheng() {
    for (const GameChoice& choice : gameCatalogue())
        if (choice.gameId == "dswbj28") return choice;
    throw std::logic_error("no 得胜北京28 in the menu");
}

TEST_F(GameSelection, AHostAndPortIsTheSitesAddress) {
    for (const char* value : {"ds.example.cn", " DS.example.cn:8080 ", "127.0.0.1:9"}) {
        SCOPED_TRACE(value);
        writeIniValue(dir / "sever.ini", "得胜28", "sever", value);
        brennix::selectGame(engine, deSheng());
        EXPECT_EQ(engine.siteHost(), trimmed(value));
        EXPECT_EQ(engine.gameId(), "dswbj28");
        EXPECT_EQ(engine.gameCode(), "4");
    }
    EXPECT_TRUE(logWith("网址无效").empty());
}

// A user-info part would send the login to the host after "@"; a path, a scheme or a
// control character are no address either. The log says so and no site is asked.
TEST_F(GameSelection, AnythingElseIsAnInvalidAddressAndNothingIsAsked) {
    for (const std::string value :
         {"ds.example.cn@evil.cn", "user:pw@ds.example.cn", "ds.example.cn/login",
          "http://ds.example.cn", "ds.example.cn:0", "ds example.cn", "ds.example.cn\x1b[2J"}) {
        SCOPED_TRACE(value);
        engine.setSiteHost("earlier.example.cn");
        writeIniValue(dir / "sever.ini", "得胜28", "sever", value);
        brennix::selectGame(engine, deSheng());
        EXPECT_EQ(engine.siteHost(), "");
        const LogLine& line = engine.log().lines().back();
        EXPECT_EQ(line.text, "sever.ini [得胜28] 网址无效(" + printableText(value) + ")");
        EXPECT_EQ(line.colour, colour::kRed);
    }
    session().fetchCaptcha();
    runJobs();
    for (const auto& call : http.calls) EXPECT_EQ(call.url.find("example.cn"), std::string::npos);
}

}  // namespace
}  // namespace brennix::test
