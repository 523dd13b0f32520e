/*
 * Turns the arguments left after QApplication into StartOptions and applies the chosen game to a
 * window. On a parse failure or a positional argument, readStartOptions returns at once with only
 * `error` set, so `help` and `game` keep their defaults.
 */
#include "StartOptions.h"

#include "MainWindow.h"

#include <QCommandLineParser>

namespace brennix::gui {
namespace {

const QCommandLineOption& gameOption() {
    // One option object is shared by addOption, isSet and value; "ID" is the value name shown for
    // it.
    static const QCommandLineOption option(QStringLiteral("game"), QString(), QStringLiteral("ID"));
    return option;
}

}  // namespace

StartOptions readStartOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    parser.addOption(gameOption());
    StartOptions options;
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        options.error =
            QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return options;
    }
    options.help = parser.isSet(help);
    options.game = parser.value(gameOption());
    // `--game` given with an empty value is an error. Without the option, game stays empty and no
    // game is picked.
    if (parser.isSet(gameOption()) && options.game.isEmpty())
        options.error = QStringLiteral("--game needs a game ID");
    return options;
}

QString startUsage() {
    return QStringLiteral(
        "usage: Brennix [--game ID]\n"
        "  --game ID   start with this game of the game menu chosen, e.g. qz28 (the test game)\n");
}

bool applyStartOptions(MainWindow& window, const StartOptions& options, QString& error) {
    // An empty game means there is nothing to apply, which counts as success. Otherwise the
    // window's chooseGameById decides, so `--game qz28` works only if the menu has that ID.
    if (options.game.isEmpty() || window.chooseGameById(options.game)) return true;
    error = QStringLiteral("unknown game: ") + options.game;
    return false;
}

}  // namespace brennix::gui
