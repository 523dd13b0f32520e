#pragma once
// System-wide hot keys on an X11 display: the keys are grabbed on the root window, so
// they reach the program while another window has the focus. Other display servers
// (Wayland, the offscreen platform) offer no such grab; `available` then stays false.
// A grabbed key typed into our own text fields (or into Lintaro) is handed on to them, so
// Home moves the cursor there instead of hiding the window.

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <vector>

namespace brennix::gui {

// One grabbed key: its X key code and the modifier bits that must be held.
struct GrabbedKey {
    uint8_t keycode = 0;
    uint16_t modifiers = 0;
};

// Whether a key press (key code and X modifier state) is one of the keys. Lock keys
// (Caps Lock, Num Lock) do not matter.
bool matchesGrabbedKey(const std::vector<GrabbedKey>& keys, uint8_t keycode, uint16_t state);

class GlobalHotKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    explicit GlobalHotKeys(QObject* parent = nullptr);
    ~GlobalHotKeys() override;

    // Grabs Home without modifier and Shift+Z; true when the display server allowed it.
    bool grabHomeAndShiftZ();
    bool available() const { return !m_keys.empty(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  Q_SIGNALS:
    void activated();

  private:
    void release();
    // The window that a key typed now belongs to, or 0 when the key is a hot key.
    uint32_t windowKeepingKeys() const;
    void forwardKey(const void* event, uint32_t window) const;

    std::vector<GrabbedKey> m_keys;
    // The key now held whose press was handed on, and where to.
    uint8_t m_forwardedKey = 0;
    uint32_t m_forwardedTo = 0;
};

}  // namespace brennix::gui
