#pragma once
// GBK bytes made by the system's iconv program, so that the text layer of the core tests is
// checked against another tool rather than against itself.

#include "support/TempDir.h"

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
