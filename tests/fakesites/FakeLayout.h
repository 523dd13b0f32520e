#pragma once
// The two layouts a fake site serves its pages in, chosen when the fake is made. They agree
// only on what the adapters are known to read of a real site: the markers, in their order,
// and the positions counted from them. Everything else differs: quote style, wrapping
// elements, other class names, whitespace and line ends, boxes of another game, and decoys
// where a reader that keeps to the markers never looks (before the first marker, after
// the rows). A reader that leans on anything but the markers passes one layout only.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace brennix::test {

enum class Layout {
    Plain,   // the markup the fakes always had
    Varied,  // the same markers in other markup, with decoys
};

inline constexpr Layout kLayouts[] = {Layout::Plain, Layout::Varied};

inline const char* layoutName(Layout layout) {
    return layout == Layout::Plain ? "Plain" : "Varied";
}

// The layout of a name ("plain" or "varied", any case); none for another name.
inline std::optional<Layout> layoutNamed(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "plain") return Layout::Plain;
    if (lower == "varied") return Layout::Varied;
    return std::nullopt;
}

inline void PrintTo(Layout layout, std::ostream* out) { *out << layoutName(layout); }

}  // namespace brennix::test
