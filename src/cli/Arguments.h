#pragma once
// Command-line options of brennix-cli: "--name value" pairs, "--flag" switches and
// positional words.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brennix::cli {

class Arguments {
  public:
    // `flags` names the options that take no value.
    Arguments(int argc, char** argv, int first, const std::vector<std::string>& flags);

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    std::optional<std::string> value(const std::string& name) const;
    std::vector<std::string> values(const std::string& name) const;  // repeated options
    bool flag(const std::string& name) const;
    const std::vector<std::string>& positional() const { return m_positional; }

  private:
    std::multimap<std::string, std::string> m_values;
    std::vector<std::string> m_flags;
    std::vector<std::string> m_positional;
    std::string m_error;
};

}  // namespace brennix::cli
