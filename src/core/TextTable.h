#pragma once
// What every core table offers its views: named columns and the text of each cell,
// produced where it is read. The Qt models and the CLI printer read tables through this.

#include <span>
#include <string>

namespace brennix {

// A fixed column of a table: its header text and display width in pixels.
struct ColumnInfo {
    const char* header;
    int width;
};

// Header and width of a column of a fixed column list; empty and 0 out of range.
inline std::string columnHeader(std::span<const ColumnInfo> columns, int column) {
    return column >= 0 && static_cast<std::size_t>(column) < columns.size() ? columns[column].header
                                                                            : "";
}
inline int columnWidthOf(std::span<const ColumnInfo> columns, int column) {
    return column >= 0 && static_cast<std::size_t>(column) < columns.size() ? columns[column].width
                                                                            : 0;
}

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
