#include "engine/GameSelection.h"

#include "core/IniFile.h"
#include "engine/Engine.h"

namespace brennix {

void selectGame(Engine& engine, const GameChoice& choice) {
    engine.setGameId(choice.gameId);
    if (!choice.gameCode.empty()) engine.setGameCode(choice.gameCode);
    engine.setSiteHost(readIniValue(engine.programDir() / "sever.ini", choice.section, "sever"));
}

}  // namespace brennix
