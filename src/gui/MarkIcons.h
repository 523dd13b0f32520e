#pragma once
// Small icons drawn by the program: the history's mark icons (numbered as the history's
// columns name them) and the status bar's sum icons.

#include <QColor>
#include <QFont>
#include <QPixmap>

namespace brennix::gui {

inline constexpr int kMarkIconCount = 22;

// Mark icon 0 .. 21: big, small, middle, edge, odd, even, mod 3 = 0..2, mod 4 = 0..3,
// mod 5 = 0..4, cold, hot, big tail, small tail. Cached; 16 x 16 pixels.
const QPixmap& markIcon(int number);
// The history column (3 .. 24) shows mark icon column - 3.
inline int markIconOfColumn(int column) { return column - 3; }

// The status bar's own icon set: icon n shows the sum n - 5.
QPixmap sumIcon(int iconNumber);

// A Windows colour value (blue * 65536 + green * 256 + red) as a QColor.
inline QColor windowsColour(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The CJK font of the window; "宋体" is not found on Linux, so Micro Hei comes first.
QFont chineseFont(double pointSize = 9);

}  // namespace brennix::gui
