#pragma once
// Brennix's command line. `--game ID` picks that game of the game menu at start, as the
// demo does with `--game qz28`; without it no game is selected until the user picks one.

#include <QString>
#include <QStringList>

namespace brennix::gui {

class MainWindow;

struct StartOptions {
    QString game;  // a GameId; empty: none
    bool help = false;
    QString error;  // what was wrong with the arguments; empty when they were usable
};

// Reads the arguments left after QApplication took its own (the first is the program).
StartOptions readStartOptions(const QStringList& arguments);

// The --help text.
QString startUsage();

// Picks the game on a new window; false (with the reason in `error`) for an unknown GameId.
bool applyStartOptions(MainWindow& window, const StartOptions& options, QString& error);

}  // namespace brennix::gui
