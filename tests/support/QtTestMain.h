#pragma once
// The Qt Test classes of one folder share one program, so that the window library is linked
// once per folder instead of once per file. Each file ends with BRENNIX_QTEST_MAIN(Class)
// where a single program would have QTEST_MAIN(Class); the program runs the class its first
// argument names (`gui_tests MainWindowTest [Qt Test options]`), and every class keeps its
// own ctest entry.

#include <QObject>
#include <memory>

namespace brennix::test {

using QtTestFactory = std::unique_ptr<QObject> (*)();

// Makes `make` the class run by the argument `name`; returns true for a static initialiser.
bool registerQtTest(const char* name, QtTestFactory make);
// Runs `prepare` before the application of class `name` starts (an environment the platform
// reads at its start); returns true for a static initialiser.
bool registerQtTestSetup(const char* name, void (*prepare)());

}  // namespace brennix::test

#define BRENNIX_QTEST_MAIN(TestObject)                                                  \
    [[maybe_unused]] static const bool TestObject##Registered =                         \
        brennix::test::registerQtTest(#TestObject, []() -> std::unique_ptr<QObject> { \
            return std::make_unique<TestObject>();                                      \
        });

#define BRENNIX_QTEST_SETUP(TestObject, prepare)                    \
    [[maybe_unused]] static const bool TestObject##Prepared =        \
        brennix::test::registerQtTestSetup(#TestObject, prepare);
