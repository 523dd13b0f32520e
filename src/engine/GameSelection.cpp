#include "engine/GameSelection.h"

#include "core/IniFile.h"
#include "core/Text.h"
#include "engine/Engine.h"
#include "sites/HttpRequestParts.h"

namespace brennix {

// sever.ini names the site as host[:port] only. Anything else (a user-info "a@", a path, a
// scheme) could send the login elsewhere than it reads: it is reported as the invalid
// address it is and nothing is asked of any site.
void selectGame(Engine& engine, const GameChoice& choice) {
    engine.setGameId(choice.gameId);
    if (!choice.gameCode.empty()) engine.setGameCode(choice.gameCode);
    const std::string host =
        trimmed(readIniValue(engine.programDir() / "sever.ini", choice.section, "sever"));
    if (!host.empty() && !isHostAndPort(host)) {
        engine.log().log(
            "sever.ini [" + choice.section + "] " + failureText(HttpFailure::BadUrl, host, 0),
            colour::kRed);
        engine.setSiteHost("");
        return;
    }
    engine.setSiteHost(host);
}

void leaveGame(Engine& engine) {
    engine.autoBetting().leaveGame();
    engine.roundCycle().stop();
    engine.roundParameters().setValue(param::Countdown, "0");
    engine.board().clearBoard();
    engine.siteSession().leaveGame();
    StatusBar& bar = engine.statusBar();
    bar.setAccount("");
    bar.setBalance("");
    bar.setCountdown("0");
}

}  // namespace brennix
