/*
 * Draws the program's small badge icons. A mark icon is looked up in kLooks by its number and
 * drawn by drawBadge the first time it is asked for. It is then kept in a static cache, so later
 * calls return the same pixmap. sumIcon draws a fresh badge on every call. Both draw their text
 * with chineseFont so the CJK glyphs render.
 */
#include "MarkIcons.h"

#include <QPainter>

#include <array>

namespace brennix::gui {
namespace {

struct MarkLook {
    const char* glyph;
    QRgb fill;
};

// Big/small, middle/edge and odd/even in warm/cool pairs; each remainder family in its own
// colour; hot red, cold blue; the tails in lighter pairs.
const std::array<MarkLook, kMarkIconCount> kLooks = {{
    {"大", 0xd03030}, {"小", 0x3060c0}, {"中", 0xd07020}, {"边", 0x308080}, {"单", 0xb03090},
    {"双", 0x308030}, {"0", 0x806000},  {"1", 0x806000},  {"2", 0x806000},  {"0", 0x205090},
    {"1", 0x205090},  {"2", 0x205090},  {"3", 0x205090},  {"0", 0x703070},  {"1", 0x703070},
    {"2", 0x703070},  {"3", 0x703070},  {"4", 0x703070},  {"冷", 0x2080e0}, {"热", 0xe02020},
    {"大", 0xe08080}, {"小", 0x80a0e0},
}};

// Paints a filled circle or rounded square with white centred text on a square pixmap of size
// pixels.
QPixmap drawBadge(const QString& text, QColor fill, bool round, int size, double fontPx) {
    QPixmap pixmap(size, size);
    // A transparent start leaves the corners outside the circle or rounded square see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // Insetting by half a pixel keeps the antialiased edge inside the pixmap.
    const QRectF box(0.5, 0.5, size - 1, size - 1);
    if (round)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, 3, 3);
    QFont font = chineseFont();
    font.setPixelSize(static_cast<int>(fontPx));
    // Only a single digit is bold, such as the remainder icons' "0" or a one-digit sum; CJK glyphs
    // and two-digit sums stay regular.
    font.setBold(text.size() == 1 && text[0].isDigit());
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
    return pixmap;
}

}  // namespace

QFont chineseFont(double pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Droid Sans Fallback"), QStringLiteral("SimSun")});
    font.setPointSizeF(pointSize);
    return font;
}

const QPixmap& markIcon(int number) {
    static std::array<QPixmap, kMarkIconCount> cache;
    static const QPixmap none;
    // Out-of-range numbers get a shared null pixmap instead of reading past the array.
    if (number < 0 || number >= kMarkIconCount) return none;
    QPixmap& icon = cache[static_cast<std::size_t>(number)];
    // A null slot means the icon has not been drawn yet, so each number is drawn at most once.
    if (icon.isNull()) {
        const MarkLook& look = kLooks[static_cast<std::size_t>(number)];
        // Icons 6 through 17, the remainder families, are round; the rest are rounded squares, all
        // 16 pixels with 12-pixel text.
        icon = drawBadge(QString::fromUtf8(look.glyph), QColor::fromRgb(look.fill),
                         number >= 6 && number <= 17, 16, 12);
    }
    return icon;
}

QPixmap sumIcon(int iconNumber) {
    // Icon 5 shows sum 0; icon 18 shows 13 in blue; icon 19 shows 14 in red. Below 5 the result is
    // a null pixmap.
    const int sum = iconNumber - 5;
    if (sum < 0) return {};
    const QColor fill = sum > 13 ? QColor(0xd0, 0x30, 0x30) : QColor(0x30, 0x60, 0xc0);
    return drawBadge(QString::number(sum), fill, true, 18, 11);
}

}  // namespace brennix::gui
