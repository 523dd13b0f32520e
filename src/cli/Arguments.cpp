/*
 * Splits the words of argv, from index `first`, in one pass. A word starting with "--" and longer
 * than two characters is an option: a name listed in `flags` becomes a switch, and any other name
 * takes the next word as its value. Everything else is positional, and so is every word after a
 * lone "--", which is itself kept as a positional word. Repeated options keep all their values in
 * the multimap.
 */
#include "cli/Arguments.h"

#include <algorithm>

namespace brennix::cli {

Arguments::Arguments(int argc, char** argv, int first, const std::vector<std::string>& flags) {
    bool optionsEnded = false;  // after "--" every word is positional ("eval -- --1")
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
        // A single dash ("-x") or the bare "--" is positional; the "--" is pushed too, which is
        // why eval drops a leading one.
        if (optionsEnded || word.rfind("--", 0) != 0 || word.size() == 2) {
            optionsEnded = optionsEnded || word == "--";
            m_positional.push_back(word);
            continue;
        }
        std::string name = word.substr(2);
        if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
            m_flags.push_back(name);
        } else if (i + 1 < argc) {
            // The next word is taken as the value even if it starts with "--", so "--game --fast"
            // gives game the value "--fast".
            m_values.emplace(name, argv[++i]);
        } else {
            // Only a value option in the last word can end up here; parsing carries on and ok()
            // turns false.
            m_error = "missing value for --" + name;
        }
    }
}

std::optional<std::string> Arguments::value(const std::string& name) const {
    auto found = m_values.find(name);
    // With a repeated option this returns one of its values; values() returns all of them in
    // order.
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> Arguments::values(const std::string& name) const {
    std::vector<std::string> out;
    auto [begin, end] = m_values.equal_range(name);
    for (auto it = begin; it != end; ++it) out.push_back(it->second);
    return out;
}

bool Arguments::flag(const std::string& name) const {
    return std::find(m_flags.begin(), m_flags.end(), name) != m_flags.end();
}

}  // namespace brennix::cli
