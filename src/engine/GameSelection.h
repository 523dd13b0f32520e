#pragma once
// Choosing a game of the game menu on the engine.

#include "sites/GameCatalogue.h"

namespace brennix {

class Engine;

// Sets GameId, GameCode (when the choice names one) and SiteHost (sever.ini, key "sever").
// A sever.ini value that is not host[:port] gives a "网址无效" line in the log and no
// SiteHost.
void selectGame(Engine& engine, const GameChoice& choice);

}  // namespace brennix
