/*
 * Reads the layer table under "## Layers" of a Markdown page and checks each source file's
 * #include lines against it. readLayerTable walks the lines after that heading and skips the
 * header and separator rows. It turns each data row into a LayerFolder and stops at the first bad
 * row, putting the reason in LayerTable::error. layerViolations first gathers every given path as
 * the set of known files. For each file it then finds the folder by longest prefix, resolves
 * quoted includes beside the file or under src/, and compares layers. Angled includes are judged
 * only as Qt headers.
 */
#include "layers/LayerRules.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace brennix::test {
namespace {

constexpr std::string_view kHeading = "## Layers";
constexpr std::string_view kSourceRoot = "src/";

std::string_view trim(std::string_view text) {
    // The cast to unsigned char keeps std::isspace defined for bytes above 127, such as those of
    // UTF-8 text.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Splits on '\n' without copying, so the views point into `text` and must not outlive it.
// "a\n\nb\n" gives "a", "", "b", with no empty line after the final newline.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The cells of a table row "| a | b | c |", trimmed.
std::vector<std::string_view> cellsOf(std::string_view row) {
    // "| a | b |" loses its outer bars and splits on the inner ones into "a" and "b". A line that
    // does not both start and end with '|' gives no cells.
    row = trim(row);
    if (row.size() < 2 || row.front() != '|' || row.back() != '|') return {};
    row = row.substr(1, row.size() - 2);
    std::vector<std::string_view> cells;
    for (std::size_t bar; (bar = row.find('|')) != std::string_view::npos;
         row.remove_prefix(bar + 1))
        cells.push_back(trim(row.substr(0, bar)));
    cells.push_back(trim(row));
    return cells;
}

// At most three ASCII digits, so the std::stoi in readRow cannot throw or overflow on a cell that
// passes.
bool isNumber(std::string_view text) {
    return !text.empty() && text.size() < 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "`src/core`" gives "src/core"; anything else gives "".
std::string folderCell(std::string_view cell) {
    // "`src/`" gives "" because of the trailing slash, which also keeps "src/core" and "src/core/"
    // from passing as different folders.
    if (cell.size() < 3 || cell.front() != '`' || cell.back() != '`') return {};
    const std::string_view path = cell.substr(1, cell.size() - 2);
    if (!path.starts_with(kSourceRoot) || path.ends_with("/")) return {};
    return std::string(path);
}

std::string rowError(std::string_view row, const char* what) {
    return "layer table row \"" + std::string(trim(row)) + "\": " + what;
}

// One data row of the table; false (with the reason) when it is not a usable row.
bool readRow(std::string_view row, LayerTable& table) {
    // Cells past the third, such as a description column, are ignored.
    const std::vector<std::string_view> cells = cellsOf(row);
    if (cells.size() < 3) {
        table.error = rowError(row, "needs the cells Layer, Folder and Qt");
        return false;
    }
    LayerFolder folder;
    folder.path = folderCell(cells[1]);
    if (!isNumber(cells[0]) || folder.path.empty() || (cells[2] != "yes" && cells[2] != "no")) {
        table.error = rowError(row, "is not | number | `src/folder` | yes or no |");
        return false;
    }
    folder.layer = std::stoi(std::string(cells[0]));
    folder.qt = cells[2] == "yes";
    // Paths are compared as exact strings, so nested folders such as src/updater and
    // src/updater/core may both be rows.
    for (const LayerFolder& earlier : table.folders)
        if (earlier.path == folder.path) {
            table.error = rowError(row, "names a folder that an earlier row names");
            return false;
        }
    table.folders.push_back(std::move(folder));
    return true;
}

bool isSeparatorRow(std::string_view row) {
    const std::vector<std::string_view> cells = cellsOf(row);
    // "|---|:--:|" is a separator. A row with any empty cell, or any other character, is read as
    // data.
    return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](std::string_view cell) {
        return !cell.empty() && cell.find_first_not_of("-:") == std::string_view::npos;
    });
}

std::string normalPath(const std::filesystem::path& path) {
    // Normalising only the text, never the disk, turns "src/engine/../gui/MainWindow.h" into
    // "src/gui/MainWindow.h". The "/" separators make it comparable with SourceFile paths.
    return path.lexically_normal().generic_string();
}

// The project path a quoted include names: beside the including file when such a file
// exists, else under src/.
std::string resolveQuoted(const std::string& file, const std::string& target,
                          const std::set<std::string>& known) {
    const std::string beside =
        normalPath(std::filesystem::path(file).parent_path() / target);
    // A file counts as existing beside the includer only if it is among the checked files.
    if (known.count(beside) > 0) return beside;
    return normalPath(std::filesystem::path(kSourceRoot) / target);
}

bool isQtHeader(const IncludeLine& include) {
    const std::string& name = include.target;
    // <QString> counts, but <Q> and <Qt5> do not, and quoted includes never reach this test.
    return include.angled && name.size() > 1 && name[0] == 'Q' &&
           std::isalpha(static_cast<unsigned char>(name[1]));
}

std::string layerText(const LayerFolder& folder) {
    return folder.path + " (layer " + std::to_string(folder.layer) + ")";
}

// What `from` may not include in the file at `target` ("" when it may include it).
std::string quotedProblem(const LayerTable& table, const LayerFolder& from,
                          const std::string& target) {
    // After normalisation, "../../tests/Helper.h" from src/core/Rules.cpp no longer starts with
    // "src/".
    if (!target.starts_with(kSourceRoot)) return "a file outside src/";
    const LayerFolder* to = table.folderOf(target);
    if (!to) {
        // A bare name not found beside the file is a generated or system header.
        const std::size_t slash = target.find('/', kSourceRoot.size());
        // "src/moc_Generated.cpp" has no slash after "src/" and passes. "src/ghost/Thing.h" is
        // reported as "src/ghost".
        if (slash == std::string::npos) return {};
        return target.substr(0, slash) + ", which no row of the layer table names";
    }
    // Pointer identity works because folderOf returns addresses into the same vector. The own
    // folder and any strictly lower layer are allowed, while the same layer in another folder
    // falls to the last line.
    if (to == &from || to->layer < from.layer) return {};
    if (to->layer > from.layer) return layerText(*to) + ", a higher layer";
    return to->path + ", another folder of layer " + std::to_string(from.layer);
}

void checkFile(const LayerTable& table, const SourceFile& file,
               const std::set<std::string>& known, std::vector<std::string>& out) {
    const LayerFolder* from = table.folderOf(file.path);
    if (!from) {
        out.push_back(file.path + ": no row of the layer table names its folder");
        return;
    }
    for (const IncludeLine& include : includesOf(file.text)) {
        std::string problem;
        if (include.angled) {
            if (isQtHeader(include) && !from->qt)
                problem = "Qt header in " + from->path + ", which the table marks \"no\" under Qt";
        } else {
            problem = quotedProblem(table, *from, resolveQuoted(file.path, include.target, known));
            if (!problem.empty()) problem = layerText(*from) + " may not include " + problem;
        }
        if (problem.empty()) continue;
        // The include is reported with its own brackets and its 1-based line number.
        const char open = include.angled ? '<' : '"';
        const char close = include.angled ? '>' : '"';
        out.push_back(file.path + ":" + std::to_string(include.line) + ": #include " + open +
                      include.target + close + ": " + problem);
    }
}

}  // namespace

const LayerFolder* LayerTable::folderOf(std::string_view path) const {
    const LayerFolder* best = nullptr;
    for (const LayerFolder& folder : folders) {
        // A '/' must follow the folder path, so "src/coreless/X.cpp" is not inside src/core, and
        // the folder's own path is inside nothing. The longest match wins, so
        // "src/updater/core/Run.cpp" goes to src/updater/core rather than src/updater.
        const bool inside = path.starts_with(folder.path) && path.size() > folder.path.size() &&
                            path[folder.path.size()] == '/';
        if (inside && (!best || folder.path.size() > best->path.size())) best = &folder;
    }
    return best;
}

LayerTable readLayerTable(std::string_view page) {
    LayerTable table;
    const std::vector<std::string_view> lines = linesOf(page);
    auto line = std::find_if(lines.begin(), lines.end(),
                             [](std::string_view l) { return trim(l) == kHeading; });
    if (line == lines.end()) {
        table.error = "no heading \"## Layers\"";
        return table;
    }
    // Prose between the heading and the table is skipped. The first '|' line is the header row and
    // is not read.
    bool inTable = false;
    for (++line; line != lines.end(); ++line) {
        const bool tableLine = trim(*line).starts_with("|");
        // Once inside the table, any non-'|' line ends it, a blank line included. A later heading
        // ends the section even before a table, so rows under it are never read.
        if (!tableLine && inTable) break;                // the table ended
        if (!tableLine && trim(*line).starts_with("#")) break;  // the section ended
        if (!tableLine) continue;
        const bool header = !inTable;
        inTable = true;
        if (header || isSeparatorRow(*line)) continue;
        // Rows read before a bad one stay in `folders`, so callers must look at `error` and not at
        // an empty list.
        if (!readRow(*line, table)) return table;
    }
    if (table.folders.empty() && table.error.empty())
        table.error = "no table rows under \"## Layers\"";
    return table;
}

// Spaces may stand before and after '#' and after "include", as in "  #  include \"x\"". A line
// starting with "//" never starts with '#' and is skipped. Numbering counts every line from 1.
std::vector<IncludeLine> includesOf(std::string_view text) {
    std::vector<IncludeLine> includes;
    int number = 0;
    for (std::string_view line : linesOf(text)) {
        ++number;
        line = trim(line);
        if (!line.starts_with("#")) continue;
        line = trim(line.substr(1));
        if (!line.starts_with("include")) continue;
        line = trim(line.substr(7));
        if (line.empty() || (line.front() != '"' && line.front() != '<')) continue;
        const char close = line.front() == '"' ? '"' : '>';
        const std::size_t end = line.find(close, 1);
        // A name with no closing quote or '>' is not an include.
        if (end == std::string_view::npos) continue;
        includes.push_back({number, std::string(line.substr(1, end - 1)), close == '>'});
    }
    return includes;
}

std::vector<std::string> layerViolations(const LayerTable& table,
                                         const std::vector<SourceFile>& files) {
    std::set<std::string> known;
    // The known set is complete before any file is checked, so an include can resolve to a file
    // listed after its includer.
    for (const SourceFile& file : files) known.insert(file.path);
    std::vector<std::string> out;
    for (const SourceFile& file : files) checkFile(table, file, known, out);
    return out;
}

}  // namespace brennix::test
