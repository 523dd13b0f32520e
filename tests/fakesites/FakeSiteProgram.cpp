// brennix-fakesite: serves the fake site of one menu game on 127.0.0.1 until it is
// interrupted, so that Brennix and brennix-cli can play it by hand.
//
//   brennix-fakesite --game ID [--code CODE] [--layout plain|varied] --dir PROGDIR
//
// --layout chooses the markup of its pages (plain by default): varied serves the same
// markers in other markup, with decoys, as a real site may.
// The site's address goes into PROGDIR/sever.ini under the game's section (and what the
// game needs besides into PROGDIR/config.ini); the account, password and the captcha every
// picture shows are printed, then "ready".

#include "core/IniFile.h"
#include "fakesites/FakeSites.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <pthread.h>

namespace {

namespace fs = std::filesystem;

int usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "brennix-fakesite: " << problem << '\n';
    std::cerr << "usage: brennix-fakesite --game ID [--code CODE] [--layout plain|varied] "
                 "--dir PROGDIR\n"
                 "Serves the fake site of a menu game on 127.0.0.1 until interrupted and\n"
                 "writes its address into PROGDIR/sever.ini. --layout varied serves the same\n"
                 "markers in other markup, with decoys.\n";
    return problem.empty() ? 0 : 2;
}

struct Options {
    std::string game, code;
    fs::path dir;
    brennix::test::Layout layout = brennix::test::Layout::Plain;
};

bool readOptions(int argc, char** argv, Options& options, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help") return false;
        if (i + 1 >= argc) {
            problem = name + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--game")
            options.game = value;
        else if (name == "--code")
            options.code = value;
        else if (name == "--dir")
            options.dir = value;
        else if (name == "--layout") {
            const auto layout = brennix::test::layoutNamed(value);
            if (!layout) {
                problem = "--layout is plain or varied, not " + value;
                return false;
            }
            options.layout = *layout;
        } else {
            problem = "unknown option " + name;
            return false;
        }
    }
    if (options.game.empty() || options.dir.empty()) problem = "--game and --dir are needed";
    return problem.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string problem;
    if (!readOptions(argc, argv, options, problem)) return usage(problem);
    const brennix::GameChoice* choice = brennix::test::menuItem(options.game, options.code);
    if (!choice) return usage("no game " + options.game + " " + options.code + " in the menu");
    std::error_code error;
    fs::create_directories(options.dir, error);

    // The server threads inherit the blocked signals; only sigwait below takes them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    auto fake = brennix::test::startFake(*choice, options.dir, options.layout);
    if (!fake) return usage("no fake site serves " + choice->section);
    brennix::IniFile servers = brennix::IniFile::load(options.dir / "sever.ini");
    servers.set(choice->section, "sever", fake->host());
    if (!servers.save()) {
        std::cerr << "brennix-fakesite: cannot write " << (options.dir / "sever.ini") << '\n';
        return 1;
    }
    if (!fake->settings.empty()) {
        brennix::IniFile config = brennix::IniFile::load(options.dir / "config.ini");
        for (const auto& [key, value] : fake->settings) config.set("setting", key, value);
        if (!config.save()) {
            std::cerr << "brennix-fakesite: cannot write " << (options.dir / "config.ini") << '\n';
            return 1;
        }
    }
    const brennix::test::FakeAccount login = fake->login();
    std::cout << "site=" << fake->host() << "\nsection=" << choice->section
              << "\naccount=" << login.account << "\npassword=" << login.password
              << "\ncaptcha=" << login.captcha
              << "\nlayout=" << brennix::test::layoutName(options.layout) << '\n';
    if (!fake->authorityFile.empty()) std::cout << "ca=" << fake->authorityFile << '\n';
    std::cout << "ready" << std::endl;
    int signal = 0;
    sigwait(&stop, &signal);
    return 0;
}
