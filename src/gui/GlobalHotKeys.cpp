#include "GlobalHotKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>
#include <xcb/xcb.h>

namespace brennix::gui {
namespace {

constexpr uint32_t kKeysymHome = 0xff50;
constexpr uint32_t kKeysymLowerZ = 0x007a;
constexpr uint16_t kLockBits = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;  // Caps Lock, Num Lock
constexpr uint16_t kModifierBits =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

xcb_connection_t* x11Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The key code whose first symbol is `keysym`, or 0.
uint8_t keycodeOf(xcb_connection_t* connection, uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t first = setup->min_keycode;
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> mapping(
        xcb_get_keyboard_mapping_reply(connection,
                                       xcb_get_keyboard_mapping(connection, first, count), nullptr),
        &free);
    if (!mapping) return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code)
        if (perCode > 0 && symbols[code * perCode] == keysym)
            return static_cast<uint8_t>(first + code);
    return 0;
}

// Grabs the key with every combination of the lock keys; false when another program
// holds it already.
bool grab(xcb_connection_t* connection, const GrabbedKey& key) {
    const xcb_window_t root = rootWindow(connection);
    for (uint16_t locks : {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), uint16_t(XCB_MOD_MASK_2),
                           uint16_t(kLockBits)}) {
        xcb_void_cookie_t cookie =
            xcb_grab_key_checked(connection, 1, root, key.modifiers | locks, key.keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            free(error);
            return false;
        }
    }
    return true;
}

void ungrab(xcb_connection_t* connection, const GrabbedKey& key) {
    const xcb_window_t root = rootWindow(connection);
    for (uint16_t locks :
         {uint16_t(0), uint16_t(XCB_MOD_MASK_LOCK), uint16_t(XCB_MOD_MASK_2), uint16_t(kLockBits)})
        xcb_ungrab_key(connection, key.keycode, root, key.modifiers | locks);
    xcb_flush(connection);
}

}  // namespace

bool matchesGrabbedKey(const std::vector<GrabbedKey>& keys, uint8_t keycode, uint16_t state) {
    const uint16_t held = state & kModifierBits;
    for (const GrabbedKey& key : keys)
        if (key.keycode == keycode && key.modifiers == held) return true;
    return false;
}

GlobalHotKeys::GlobalHotKeys(QObject* parent) : QObject(parent) {}

GlobalHotKeys::~GlobalHotKeys() { release(); }

bool GlobalHotKeys::grabHomeAndShiftZ() {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return false;
    const GrabbedKey wanted[] = {{keycodeOf(connection, kKeysymHome), 0},
                                 {keycodeOf(connection, kKeysymLowerZ), XCB_MOD_MASK_SHIFT}};
    for (const GrabbedKey& key : wanted) {
        if (key.keycode == 0 || !grab(connection, key)) {
            release();
            return false;
        }
        m_keys.push_back(key);
    }
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
    return true;
}

void GlobalHotKeys::release() {
    if (m_keys.empty()) return;
    if (xcb_connection_t* connection = x11Connection())
        for (const GrabbedKey& key : m_keys) ungrab(connection, key);
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    m_keys.clear();
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || m_keys.empty()) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (!matchesGrabbedKey(m_keys, press->detail, press->state)) return false;
    Q_EMIT activated();
    return true;
}

}  // namespace brennix::gui
