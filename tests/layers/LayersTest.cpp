// The layering of src/ against the table of docs/architecture.md, and the check itself on
// small trees where the answer is known.

#include "layers/LayerRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace brennix::test {
namespace {

std::string readFile(const std::filesystem::path& path) {
    // Binary mode hands line endings to the parser unchanged. If the file cannot be read, the page
    // has no heading and the table check fails on that error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page puts prose before the table, adds a fourth column and places a row under a later
// heading that must not be read. src/updater and src/updater/core overlap, which exercises the
// longest match.
const char* const kPage = R"(# A house

## Layers

Some words first.

| Layer | Folder | Qt | What it holds |
|---|---|---|---|
| 1 | `src/core` | no | the ground |
| 1 | `src/platform` | yes | services |
| 2 | `src/engine` | no | the engine |
| 2 | `src/updater/core` | no | the update run |
| 3 | `src/gui` | yes | the window |
| 3 | `src/updater` | yes | the updater's window |

## Next section
| 9 | `src/later` | no | not a layer row: another section |
)";

// Files that exist in every case, so that an include can find them beside its file.
const std::vector<SourceFile> kTree = {{"src/core/Text.h", ""},
                                       {"src/engine/Engine.h", ""},
                                       {"src/gui/MainWindow.h", ""},
                                       {"src/updater/core/Run.h", ""},
                                       {"src/updater/Window.h", ""}};

// One file, with its text, is added to kTree for a single run of the check.
struct IncludeCase {
    const char* file;
    const char* text;
    const char* violation;  // "" when the include keeps to the layers
};

// The first seven cases keep to the layers: own folder, lower layer, a Qt header in a "yes"
// folder, an include resolved under src/, a bare generated name and a commented-out line. The rest
// name each kind of refusal, and the leading "\n" in one of them shows the line number counting to
// 2.
const IncludeCase kCases[] = {
    {"src/core/Rules.cpp", "#include \"core/Text.h\"\n", ""},
    {"src/engine/Engine.cpp", "#include \"engine/Engine.h\"\n#include \"core/Text.h\"\n", ""},
    {"src/gui/MainWindow.cpp", "#include \"MainWindow.h\"\n#include <QWidget>\n", ""},
    {"src/updater/Window.cpp", "#include \"updater/core/Run.h\"\n", ""},
    // Beside the file there is no core/Text.h: the include is src/core/Text.h, a lower layer.
    {"src/updater/core/Run.cpp", "#include \"core/Text.h\"\n", ""},
    {"src/gui/Moc.cpp", "#include \"moc_Generated.cpp\"\n", ""},
    {"src/core/Quiet.cpp", "// #include \"engine/Engine.h\"\n", ""},
    {"src/core/Rules.cpp", "\n#include \"engine/Engine.h\"\n",
     "src/core/Rules.cpp:2: #include \"engine/Engine.h\": src/core (layer 1) may not "
     "include src/engine (layer 2), a higher layer"},
    {"src/core/Rules.cpp", "  #  include \"gui/NotWrittenYet.h\"\n",
     "src/core/Rules.cpp:1: #include \"gui/NotWrittenYet.h\": src/core (layer 1) "
     "may not include src/gui (layer 3), a higher layer"},
    {"src/updater/core/Run.cpp", "#include \"updater/Window.h\"\n",
     "src/updater/core/Run.cpp:1: #include \"updater/Window.h\": src/updater/core (layer 2) "
     "may not include src/updater (layer 3), a higher layer"},
    {"src/core/Rules.cpp", "#include \"platform/Process.h\"\n",
     "src/core/Rules.cpp:1: #include \"platform/Process.h\": src/core (layer 1) "
     "may not include src/platform, another folder of layer 1"},
    {"src/engine/Engine.cpp", "#include \"../gui/MainWindow.h\"\n",
     "src/engine/Engine.cpp:1: #include \"../gui/MainWindow.h\": src/engine (layer 2) "
     "may not include src/gui (layer 3), a higher layer"},
    {"src/core/Rules.cpp", "#include \"../../tests/Helper.h\"\n",
     "src/core/Rules.cpp:1: #include \"../../tests/Helper.h\": src/core (layer 1) may not "
     "include a file outside src/"},
    {"src/core/Rules.cpp", "#include \"ghost/Thing.h\"\n",
     "src/core/Rules.cpp:1: #include \"ghost/Thing.h\": src/core (layer 1) may not "
     "include src/ghost, which no row of the layer table names"},
    {"src/engine/Engine.cpp", "#include <QString>\n",
     "src/engine/Engine.cpp:1: #include <QString>: Qt header in src/engine, which the table "
     "marks \"no\" under Qt"},
    {"src/ghost/Thing.cpp", "#include \"core/Text.h\"\n",
     "src/ghost/Thing.cpp: no row of the layer table names its folder"},
};

// Besides the rows, folderOf must pick the longer of two overlapping folders and must not treat a
// shared name prefix without a slash as inside.
TEST(Layers, TableIsReadFromTheLayersSectionOnly) {
    const LayerTable table = readLayerTable(kPage);
    ASSERT_EQ(table.error, "");
    std::vector<std::string> read;
    for (const LayerFolder& folder : table.folders)
        read.push_back(std::to_string(folder.layer) + " " + folder.path + (folder.qt ? " qt" : ""));
    EXPECT_EQ(read, (std::vector<std::string>{"1 src/core", "1 src/platform qt", "2 src/engine",
                                              "2 src/updater/core", "3 src/gui qt",
                                              "3 src/updater qt"}));
    EXPECT_EQ(table.folderOf("src/updater/core/Run.cpp")->path, "src/updater/core");
    EXPECT_EQ(table.folderOf("src/updater/Window.cpp")->path, "src/updater");
    EXPECT_EQ(table.folderOf("src/coreless/X.cpp"), nullptr);
}

// The cases are a missing heading, a heading with no table, a bad Qt cell and a repeated folder.
// In the last, the error quotes the second row.
TEST(Layers, AnUnusableTableIsAnError) {
    EXPECT_EQ(readLayerTable("# Nothing here\n").error, "no heading \"## Layers\"");
    EXPECT_EQ(readLayerTable("## Layers\n\nNo table.\n").error,
              "no table rows under \"## Layers\"");
    EXPECT_EQ(readLayerTable("## Layers\n| L | F | Qt |\n|---|---|---|\n| 1 | `src/core` | maybe |\n")
                  .error,
              "layer table row \"| 1 | `src/core` | maybe |\": is not | number | `src/folder` | "
              "yes or no |");
    EXPECT_EQ(readLayerTable("## Layers\n| L | F | Qt |\n|---|---|---|\n| 1 | `src/core` | no |\n"
                             "| 2 | `src/core` | no |\n")
                  .error,
              "layer table row \"| 2 | `src/core` | no |\": names a folder that an earlier row "
              "names");
}

TEST(Layers, EachIncludeIsJudgedByTheFolderItNames) {
    const LayerTable table = readLayerTable(kPage);
    ASSERT_EQ(table.error, "");
    // Each case starts from a fresh copy of kTree, so no earlier case's file stays in the tree.
    for (const IncludeCase& c : kCases) {
        std::vector<SourceFile> files = kTree;
        files.push_back({c.file, c.text});
        const std::vector<std::string> found = layerViolations(table, files);
        const std::vector<std::string> expected =
            *c.violation ? std::vector<std::string>{c.violation} : std::vector<std::string>{};
        EXPECT_EQ(found, expected) << c.file << " with " << c.text;
    }
}

// The real tree: every source file under src/ keeps the order the architecture page draws.
TEST(Layers, SourceTreeKeepsTheOrderOfTheArchitecturePage) {
    // Paths below are made relative to this root with "/" separators, so they start with "src/"
    // like the table's folders.
    const std::filesystem::path root = BRENNIX_SOURCE_DIR;
    const LayerTable table = readLayerTable(readFile(root / "docs" / "architecture.md"));
    ASSERT_EQ(table.error, "") << "docs/architecture.md";
    std::vector<SourceFile> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        const std::string extension = entry.path().extension().string();
        // Only regular .h and .cpp files are checked. Other files under src/ are never read.
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        files.push_back({entry.path().lexically_relative(root).generic_string(),
                         readFile(entry.path())});
    }
    // A wrong or nearly empty tree would give no violations and pass. Requiring more than 100
    // files makes that case fail instead.
    ASSERT_GT(files.size(), 100u) << "the source tree was not found under " << root;
    // Directory order is unspecified, so sorting by path gives failures a stable order.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    // Each violation is its own failure, so every break in the layering is listed, not just the
    // first.
    for (const std::string& violation : layerViolations(table, files)) ADD_FAILURE() << violation;
}

}  // namespace
}  // namespace brennix::test
