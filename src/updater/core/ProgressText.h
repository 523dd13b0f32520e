#pragma once
// The progress line of a running download.

#include <cstdint>
#include <string>

namespace brennix::updater {

// Bytes done / total × 100 as a decimal number cut to its first five characters, then
// "%": 2 of 3 gives "66.66%", all gives "100%". While the total is unknown (0) it is "0%".
std::string progressText(std::uint64_t done, std::uint64_t total);

// "正在更新文件[" + label + "]..." + progress + "\r\n".
std::string progressLine(const std::string& label, const std::string& progress);

// The running mark of the progress label: the black square moves one place to the right,
// from the last place back to the first; a text that is none of the five stays as it is.
std::string nextProgressMark(const std::string& mark);
inline constexpr const char* kFirstProgressMark = "■ □ □ □ □";

}  // namespace brennix::updater
