#pragma once
// Every dialog Lintaro shows goes through this interface, so that tests can answer them
// without a blocking modal loop.

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace brennix::editor {

struct FontChoice {
    QFont font;
    QColor colour;
};

class EditorDialogs {
  public:
    virtual ~EditorDialogs() = default;

    // The chosen path, or an empty text when the dialog was cancelled.
    virtual QString fileToOpen(QWidget* parent, const QString& folder) = 0;
    virtual QString fileToSave(QWidget* parent, const QString& folder) = 0;
    // A message box with an empty title and the information icon.
    virtual void inform(QWidget* parent, const QString& text) = 0;
    // The closing question; true for Yes.
    virtual bool confirmSaveChanges(QWidget* parent) = 0;
    // Face, size, styles and text colour; nothing when cancelled.
    virtual std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& current) = 0;
};

// Lets a window whose title is empty show no title: Qt otherwise puts the program's name
// there, and Lintaro's message boxes have an empty title.
void allowEmptyWindowTitles();

// The real dialogs.
class QtEditorDialogs : public EditorDialogs {
  public:
    QString fileToOpen(QWidget* parent, const QString& folder) override;
    QString fileToSave(QWidget* parent, const QString& folder) override;
    void inform(QWidget* parent, const QString& text) override;
    bool confirmSaveChanges(QWidget* parent) override;
    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& current) override;
};

}  // namespace brennix::editor
