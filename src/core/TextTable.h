#pragma once
// What every core table offers its views: named columns and the text of each cell,
// produced where it is read. The Qt models and the CLI printer read tables through this.

#include <string>

namespace brennix {

class TextTable {
  public:
    virtual ~TextTable() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual std::string headerText(int column) const = 0;
    virtual int columnWidth(int column) const = 0;
    virtual std::string cellText(int row, int column) const = 0;
    // Whether the row carries a check box and whether it is ticked.
    virtual bool hasTicks() const { return false; }
    virtual bool ticked(int /*row*/) const { return false; }
    virtual bool rightAligned(int /*column*/) const { return false; }
};

}  // namespace brennix
