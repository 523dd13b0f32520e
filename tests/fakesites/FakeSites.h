#pragma once
// Every game of the game menu on its fake site, behind one face: start the fake of a menu
// item, read its address, its draw game, the account it accepts and the settings the game
// needs. The command-line tests play every game through it and brennix-fakesite serves one
// by hand.

#include "fakesites/FakeAccount.h"
#include "fakesites/FakeLayout.h"
#include "sites/GameCatalogue.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brennix::test {

class FakeGame;
class FakeSessions;
class FakeSite;

class RunningFake {
  public:
    virtual ~RunningFake() = default;
    virtual std::string host() const = 0;  // the SiteHost to put in sever.ini
    virtual FakeGame& game() = 0;
    virtual FakeSite& site() = 0;
    virtual FakeSessions& sessions() = 0;
    // The account; its captcha is the code every picture of this fake shows, as the program
    // that plays it must be told the code before it fetches the picture.
    virtual FakeAccount login() const = 0;
    // Keys of config.ini's [setting] the game needs on this fake (PC蛋蛋's page state).
    std::vector<std::pair<std::string, std::string>> settings;
    // The authority a client must trust (BRENNIX_CA_FILE) for an https fake, else empty.
    std::string authorityFile;
};

// The fake of a menu item (its sever.ini section says which site) serving its pages in
// `layout`, or null for an item no fake serves. An https fake writes its certificates into
// `folder`.
std::unique_ptr<RunningFake> startFake(const GameChoice& choice,
                                       const std::filesystem::path& folder,
                                       Layout layout = Layout::Plain);

// The menu item of a game id and, when given, game code.
inline const GameChoice* menuItem(const std::string& gameId, const std::string& code = {}) {
    for (const GameChoice& choice : gameCatalogue())
        if (choice.gameId == gameId && (code.empty() || choice.gameCode == code)) return &choice;
    return nullptr;
}

}  // namespace brennix::test
