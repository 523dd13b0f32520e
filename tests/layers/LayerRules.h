#pragma once
// The layering of src/ as docs/architecture.md draws it, and the check that every #include
// keeps to it: a folder includes its own files and those of lower layers, never a higher
// layer nor another folder of its own layer, and a folder marked "no" under Qt includes no
// Qt header. The table is read from the page itself, so the page and the check cannot drift.

#include <string>
#include <string_view>
#include <vector>

namespace brennix::test {

struct LayerFolder {
    int layer = 0;
    std::string path;  // "src/core", relative to the project root
    bool qt = false;
};

struct LayerTable {
    std::vector<LayerFolder> folders;
    std::string error;  // why the page gave no usable table (empty when it did)
    // The folder a project path lies in (the longest match), or nullptr.
    const LayerFolder* folderOf(std::string_view path) const;
};

// The rows of the table under the heading "## Layers": | Layer | Folder | Qt | ... |.
LayerTable readLayerTable(std::string_view page);

struct IncludeLine {
    int line = 0;
    std::string target;
    bool angled = false;  // <...> rather than "..."
};

// The #include lines of a source text, in order (a commented-out line is none).
std::vector<IncludeLine> includesOf(std::string_view text);

struct SourceFile {
    std::string path;  // relative to the project root, "/" separated: "src/core/Text.cpp"
    std::string text;
};

// One line per include that breaks the layering, "FILE:LINE: what is wrong", in file order.
// A quoted include is looked for beside the including file first, then under src/ (as the
// compiler does); an include that names no file of `files` is judged by its path alone.
std::vector<std::string> layerViolations(const LayerTable& table,
                                         const std::vector<SourceFile>& files);

}  // namespace brennix::test
