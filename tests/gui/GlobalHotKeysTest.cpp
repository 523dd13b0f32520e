// The hot-key matching that decides whether a grabbed key press toggles the window, and on
// a real X server (ctest runs this program once more under Xvfb) the keys typed through
// XTest: into our own text fields and into the script editor they go on as typed.

#include "GlobalHotKeys.h"
#include "support/QtTestMain.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace brennix::gui;

namespace {

constexpr uint32_t kHome = 0xff50;
constexpr uint32_t kLowerZ = 0x007a;
constexpr uint32_t kShiftL = 0xffe1;

bool onX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// A connection of its own, as another program on the display: it types through XTest and
// owns the stand-in windows of other programs.
class OtherClient {
  public:
    OtherClient() : m_c(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_c); }

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root; }

    uint8_t keycode(uint32_t keysym) const {
        const xcb_setup_t* setup = xcb_get_setup(m_c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> mapping(
            xcb_get_keyboard_mapping_reply(
                m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, uint8_t(count)), nullptr),
            &free);
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int code = 0; code < count; ++code)
            if (symbols[code * mapping->keysyms_per_keycode] == keysym)
                return uint8_t(setup->min_keycode + code);
        return 0;
    }

    // Presses and releases the key as the keyboard would, Shift held around it if asked.
    void type(uint32_t keysym, bool shift = false) {
        auto fake = [this](uint8_t type, uint8_t code) {
            xcb_test_fake_input(m_c, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        };
        if (shift) fake(XCB_KEY_PRESS, keycode(kShiftL));
        fake(XCB_KEY_PRESS, keycode(keysym));
        fake(XCB_KEY_RELEASE, keycode(keysym));
        if (shift) fake(XCB_KEY_RELEASE, keycode(kShiftL));
        xcb_flush(m_c);
    }

    // A mapped top-level window of the class, which gets the keyboard focus.
    xcb_window_t focusedWindow(const std::string& windowClass) {
        const xcb_window_t window = xcb_generate_id(m_c);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        const uint32_t events =
            XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                          &events);
        setClass(window, windowClass);
        xcb_map_window(m_c, window);
        xcb_flush(m_c);
        while (xcb_generic_event_t* event = xcb_wait_for_event(m_c)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            free(event);
            if (mapped) break;
        }
        xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(m_c);
        return window;
    }

    void setClass(xcb_window_t window, const std::string& windowClass) {
        const std::string value = windowClass + '\0' + windowClass + '\0';
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, uint32_t(value.size()), value.data());
        xcb_flush(m_c);
    }

    // The key presses that reached the window so far: (key code, sent by another client).
    std::vector<std::pair<uint8_t, bool>> pressesAt(xcb_window_t window) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
                if (press->event == window)
                    m_presses.push_back({press->detail, (event->response_type & 0x80) != 0});
            }
            free(event);
        }
        return m_presses;
    }

  private:
    xcb_connection_t* m_c;
    std::vector<std::pair<uint8_t, bool>> m_presses;
};

}  // namespace

class GlobalHotKeysTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void lockKeysDoNotMatterOtherModifiersDo();
    void grabsWhereTheDisplayServerAllows();
    void keysTypedIntoOurTextFieldsStayThere();
    void keysTypedIntoTheScriptEditorStayThere();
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

// X11 allows the grab; the offscreen platform has no display server to grab from.
void GlobalHotKeysTest::grabsWhereTheDisplayServerAllows() {
    GlobalHotKeys keys;
    QCOMPARE(keys.grabHomeAndShiftZ(), onX11());
    QCOMPARE(keys.available(), onX11());
}

// Home moves the cursor of a focused text field and Shift+Z types "Z" there; elsewhere in
// the window (a button, a read-only field) they are the hot keys.
void GlobalHotKeysTest::keysTypedIntoOurTextFieldsStayThere() {
    if (!onX11()) QSKIP("needs an X server");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(QStringLiteral("abc"));
    auto* readOnly = new QLineEdit(QStringLiteral("xyz"));
    readOnly->setReadOnly(true);
    auto* button = new QPushButton(QStringLiteral("OK"));
    layout->addWidget(field);
    layout->addWidget(readOnly);
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    field->setCursorPosition(3);

    GlobalHotKeys keys;
    QVERIFY(keys.grabHomeAndShiftZ());
    QSignalSpy toggled(&keys, &GlobalHotKeys::activated);
    OtherClient keyboard;
    keyboard.type(kHome);
    QTRY_COMPARE(field->cursorPosition(), 0);
    keyboard.type(kLowerZ, true);
    QTRY_COMPARE(field->text(), QStringLiteral("Zabc"));

    button->setFocus();
    keyboard.type(kHome);
    QTRY_VERIFY(toggled.count() >= 1);
    readOnly->setFocus();
    keyboard.type(kLowerZ, true);
    QTRY_VERIFY(toggled.count() >= 2);
    QCOMPARE(readOnly->text(), QStringLiteral("xyz"));
    // The keys arrive in the order typed: once this last one reached the text field, every
    // earlier one has been handled, and only the two on other widgets toggled.
    field->setFocus();
    field->setCursorPosition(3);
    keyboard.type(kHome);
    QTRY_COMPARE(field->cursorPosition(), 0);
    QCOMPARE(toggled.count(), 2);
}

// A window of the script editor (window class "Lintaro") gets the keys as they were typed;
// any other program's window leaves them to the hot keys.
void GlobalHotKeysTest::keysTypedIntoTheScriptEditorStayThere() {
    if (!onX11()) QSKIP("needs an X server");
    GlobalHotKeys keys;
    QVERIFY(keys.grabHomeAndShiftZ());
    QSignalSpy toggled(&keys, &GlobalHotKeys::activated);
    OtherClient other;
    const xcb_window_t editor = other.focusedWindow("Lintaro");
    other.type(kHome);
    QTRY_COMPARE(other.pressesAt(editor).size(), std::size_t(1));
    QCOMPARE(other.pressesAt(editor).front().first, other.keycode(kHome));
    QVERIFY(other.pressesAt(editor).front().second);  // handed on by Brennix
    QCOMPARE(toggled.count(), 0);

    other.setClass(editor, "Browser");
    other.type(kHome);
    QTRY_COMPARE(toggled.count(), 1);
    // A sentinel: the editor's class again and Shift+Z, handed on after the Home typed for the
    // "Browser". Once it arrived, anything that Home was handed on as has arrived before it.
    other.setClass(editor, "Lintaro");
    other.type(kLowerZ, true);
    const auto handedOn = [&] {
        std::vector<uint8_t> keys;
        for (const auto& [key, sent] : other.pressesAt(editor))
            if (sent) keys.push_back(key);
        return keys;
    };
    QTRY_VERIFY(!handedOn().empty() && handedOn().back() == other.keycode(kLowerZ));
    QCOMPARE(handedOn(), (std::vector<uint8_t>{other.keycode(kHome), other.keycode(kLowerZ)}));
    QCOMPARE(toggled.count(), 1);
}

BRENNIX_QTEST_MAIN(GlobalHotKeysTest)
#include "GlobalHotKeysTest.moc"
