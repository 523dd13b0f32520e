#pragma once
// A fresh temporary folder per test, removed afterwards, and file helpers beside it.

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace brennix::testing {

using TempFolder = test::TempDir;

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace brennix::testing
