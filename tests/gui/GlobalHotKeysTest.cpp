// The hot-key matching that decides whether a grabbed key press toggles the window.

#include "GlobalHotKeys.h"

#include <QGuiApplication>
#include <QTest>

using namespace brennix::gui;

class GlobalHotKeysTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void lockKeysDoNotMatterOtherModifiersDo();
    void grabsWhereTheDisplayServerAllows();
};

void GlobalHotKeysTest::lockKeysDoNotMatterOtherModifiersDo() {
    const std::vector<GrabbedKey> keys{{110, 0}, {52, 1 /* Shift */}};
    struct Case {
        uint8_t keycode;
        uint16_t state;
        bool expected;
    };
    const Case cases[] = {
        {110, 0, true},       // Home
        {110, 2 | 16, true},  // Home with Caps Lock and Num Lock
        {110, 1, false},      // Shift+Home is not Home
        {52, 1, true},        // Shift+Z
        {52, 1 | 16, true},   // Shift+Z with Num Lock
        {52, 0, false},       // plain z
        {52, 1 | 4, false},   // Ctrl+Shift+Z
        {53, 1, false},       // another key
    };
    for (const Case& c : cases) QCOMPARE(matchesGrabbedKey(keys, c.keycode, c.state), c.expected);
}

// X11 (ctest runs this program once more under Xvfb) allows the grab; the offscreen
// platform has no display server to grab from.
void GlobalHotKeysTest::grabsWhereTheDisplayServerAllows() {
    const bool x11 = QGuiApplication::platformName() == QStringLiteral("xcb");
    GlobalHotKeys keys;
    QCOMPARE(keys.grabHomeAndShiftZ(), x11);
    QCOMPARE(keys.available(), x11);
}

QTEST_MAIN(GlobalHotKeysTest)
#include "GlobalHotKeysTest.moc"
