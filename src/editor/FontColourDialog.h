#pragma once
// The font dialog of the tool bar: a font chooser with effects plus the text colour.

#include "EditorDialogs.h"

#include <QDialog>

class QFontDialog;
class QPushButton;

namespace brennix::editor {

class FontColourDialog : public QDialog {
    Q_OBJECT
  public:
    FontColourDialog(const FontChoice& initial, QWidget* parent = nullptr);

    FontChoice choice() const;

  private:
    void pickColour();
    void showColour();

    QFontDialog* m_fonts;
    QPushButton* m_colourButton;
    QColor m_colour;
};

}  // namespace brennix::editor
