// The runner of a folder's Qt Test classes: `PROGRAM Class [Qt Test options]` runs one class
// as QTEST_MAIN would; without a known class it lists the classes it holds.

#include "support/QtTestMain.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace brennix::test {
namespace {

std::map<std::string, QtTestFactory>& registry() {
    static std::map<std::string, QtTestFactory> classes;
    return classes;
}

std::map<std::string, void (*)()>& setups() {
    static std::map<std::string, void (*)()> prepare;
    return prepare;
}

}  // namespace

bool registerQtTestSetup(const char* name, void (*prepare)()) {
    setups().emplace(name, prepare);
    return true;
}

bool registerQtTest(const char* name, QtTestFactory make) {
    registry().emplace(name, make);
    return true;
}

}  // namespace brennix::test

int main(int argc, char** argv) {
    const auto& classes = brennix::test::registry();
    const auto chosen = argc > 1 ? classes.find(argv[1]) : classes.end();
    if (chosen == classes.end()) {
        std::fprintf(stderr, "usage: %s CLASS [Qt Test options]; classes:\n", argv[0]);
        for (const auto& entry : classes) std::fprintf(stderr, "  %s\n", entry.first.c_str());
        return 2;
    }
    // Qt Test reads the options after the class name as its own.
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    int count = static_cast<int>(args.size());
    if (const auto prepare = brennix::test::setups().find(argv[1]);
        prepare != brennix::test::setups().end())
        prepare->second();
    QApplication app(count, args.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const auto test = chosen->second();
    return QTest::qExec(test.get(), count, args.data());
}
