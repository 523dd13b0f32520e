#pragma once
// Choosing a game of the game menu on the engine.

#include "sites/GameCatalogue.h"

namespace brennix {

class Engine;

// Sets GameId, GameCode (when the choice names one) and SiteHost (sever.ini, key "sever").
// A sever.ini value that is not host[:port] gives a "网址无效" line in the log and no
// SiteHost.
void selectGame(Engine& engine, const GameChoice& choice);

// Before a game of the menu is chosen: automatic betting stops, the round waits for the next
// history load, the board is emptied and the session of the game left is forgotten, with
// its account and balance in the status bar. The history keeps its rows: the next
// download inserts its draws on top of them.
void leaveGame(Engine& engine);

}  // namespace brennix
