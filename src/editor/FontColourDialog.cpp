/*
 * A dialog that embeds a QFontDialog as a plain child widget and adds a colour button below it,
 * with its own OK and Cancel. The caller runs it with exec() and reads choice() afterwards. The
 * chosen colour is kept in m_colour and mirrored as a swatch on the button by showColour.
 */
#include "FontColourDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace brennix::editor {

FontColourDialog::FontColourDialog(const FontChoice& initial, QWidget* parent)
    : QDialog(parent),
      m_fonts(new QFontDialog(initial.font, this)),
      m_colourButton(new QPushButton(QStringLiteral("颜色..."), this)),
      m_colour(initial.colour) {
    setWindowTitle(QStringLiteral("字体"));
    // The font chooser lives inside this dialog, without buttons of its own.
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // QFontDialog is a window of its own; the Widget flag lets it sit inside this dialog's layout
    // instead of opening separately.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setSizeGripEnabled(false);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("颜色:"), this));
    colourRow->addWidget(m_colourButton);
    colourRow->addStretch();
    connect(m_colourButton, &QPushButton::clicked, this, &FontColourDialog::pickColour);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
    // Without this call the button would show no swatch until the first pick.
    showColour();
}

// The font is read from the embedded chooser when choice() is called, not stored as it changes.
FontChoice FontColourDialog::choice() const { return {m_fonts->currentFont(), m_colour}; }

void FontColourDialog::pickColour() {
    const QColor picked = QColorDialog::getColor(m_colour, this, QStringLiteral("颜色"));
    // getColor returns an invalid colour on cancel, which keeps the previous colour.
    if (!picked.isValid()) return;
    m_colour = picked;
    showColour();
}

void FontColourDialog::showColour() {
    QPixmap swatch(24, 14);
    swatch.fill(m_colour);
    m_colourButton->setIcon(QIcon(swatch));
}

}  // namespace brennix::editor
