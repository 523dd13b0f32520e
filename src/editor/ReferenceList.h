#pragma once
// The clickable reference of the script language: statement code and its explanation.

#include <QTreeWidget>

#include <string_view>
#include <vector>

namespace brennix::editor {

struct ReferenceEntry {
    std::string_view code;
    std::string_view explanation;  // may be empty
};

const std::vector<ReferenceEntry>& referenceEntries();

class ReferenceList : public QTreeWidget {
    Q_OBJECT
  public:
    explicit ReferenceList(QWidget* parent = nullptr);

  Q_SIGNALS:
    // A row was double-clicked: its code should go into the script.
    void codeChosen(const QString& code);
};

}  // namespace brennix::editor
