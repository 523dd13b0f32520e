#pragma once
// Helpers of the core tests: a temporary folder that cleans up after itself, and GBK
// bytes made by the system's iconv program, so that the text layer is checked against
// another tool rather than against itself.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace brennix::test {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brennix-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Converts UTF-8 text to GBK with `iconv -f UTF-8 -t GBK`.
inline std::string gbkByIconv(const std::string& utf8) {
    const std::string input =
        (std::filesystem::temp_directory_path() / ("brennix-iconv-" + std::to_string(::getpid())))
            .string();
    writeBytes(input, utf8);
    std::string command = "iconv -f UTF-8 -t GBK '" + input + "'";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        const int status = ::pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "iconv failed";
    }
    std::filesystem::remove(input);
    return out;
}

}  // namespace brennix::test
