#include "GlobalHotKeys.h"

#include <QApplication>
#include <QWidget>

#include <cstring>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace brennix::gui {
namespace {

constexpr uint32_t kKeysymHome = 0xff50;
constexpr uint32_t kKeysymLowerZ = 0x007a;
constexpr uint16_t kLockBits = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;  // Caps Lock, Num Lock
constexpr uint16_t kModifierBits =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
// The window class of the script editor: keys typed there stay there.
constexpr const char* kEditorClass = "Lintaro";

template <typename T>
using Reply = std::unique_ptr<T, decltype(&free)>;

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

// Line edits, text editors, spin boxes and editable combo boxes; read-only ones do not count.
bool takesText(const QWidget* widget) {
    return widget && widget->isEnabled() && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

// The class part of WM_CLASS ("instance\0class\0") of the window or of its nearest ancestor
// that has one.
std::string windowClass(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_window_t root = rootWindow(connection);
    for (int depth = 0; window != XCB_NONE && window != root && depth < 16; ++depth) {
        Reply<xcb_get_property_reply_t> property(
            xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                nullptr),
            &free);
        if (property && xcb_get_property_value_length(property.get()) > 0) {
            const auto* bytes = static_cast<const char*>(xcb_get_property_value(property.get()));
            const std::string value(
                bytes, static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
            const std::size_t instanceEnd = value.find('\0');
            if (instanceEnd == std::string::npos) return {};
            return std::string(value.c_str() + instanceEnd + 1);
        }
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &free);
        if (!tree) return {};
        window = tree->parent;
    }
    return {};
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

// A grabbed key goes to the window that has the keyboard focus when that is a text field of
// this program or a window of the script editor; anywhere else it is the hot key.
uint32_t GlobalHotKeys::windowKeepingKeys() const {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return 0;
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &free);
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return 0;
    if (const QWidget* window = QWidget::find(focus->focus))
        return takesText(window->focusWidget()) ? focus->focus : 0;
    return windowClass(connection, focus->focus) == kEditorClass ? focus->focus : 0;
}

// The key event as the window would have had it without the grab (marked as sent).
void GlobalHotKeys::forwardKey(const void* event, uint32_t window) const {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return;
    xcb_key_press_event_t copy;
    std::memcpy(&copy, event, sizeof copy);
    copy.event = window;
    copy.child = XCB_NONE;
    copy.same_screen = 1;
    const bool press = (copy.response_type & 0x7f) == XCB_KEY_PRESS;
    xcb_send_event(connection, 0, window,
                   press ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                   reinterpret_cast<const char*>(&copy));
    xcb_flush(connection);
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || m_keys.empty()) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // Sent events (the high bit) are the keys handed on here: they go their normal way.
    const uint8_t type = event->response_type;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (type == XCB_KEY_RELEASE) {
        // The release of a handed-on key follows it, whatever modifiers are still held.
        if (m_forwardedTo == 0 || key->detail != m_forwardedKey) return false;
        forwardKey(key, m_forwardedTo);
        m_forwardedTo = 0;
        return true;
    }
    if (!matchesGrabbedKey(m_keys, key->detail, key->state)) return false;
    if (const uint32_t window = windowKeepingKeys()) {
        m_forwardedKey = key->detail;
        m_forwardedTo = window;
        forwardKey(key, window);
        return true;
    }
    m_forwardedTo = 0;
    Q_EMIT activated();
    return true;
}

}  // namespace brennix::gui
