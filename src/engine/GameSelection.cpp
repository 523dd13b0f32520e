#include "engine/GameSelection.h"

#include "core/IniFile.h"
#include "engine/Engine.h"

namespace brennix {

void selectGame(Engine& engine, const GameChoice& choice) {
    engine.setGameId(choice.gameId);
    if (!choice.gameCode.empty()) engine.setGameCode(choice.gameCode);
    engine.setSiteHost(readIniValue(engine.programDir() / "sever.ini", choice.section, "sever"));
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
