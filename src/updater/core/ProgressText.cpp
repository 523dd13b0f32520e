/*
 * Builds the updater's progress texts: the percentage of a download, its log line, and the next
 * frame of the five-square moving mark.
 */
#include "updater/core/ProgressText.h"

#include "core/Text.h"

namespace brennix::updater {

std::string progressText(std::uint64_t done, std::uint64_t total) {
    if (total == 0) return "0%";
    const double percent = static_cast<double>(done) / static_cast<double>(total) * 100;
    // The number's text is cut to its first five characters before the "%" is added.
    return firstChars(formatNumber(percent), 5) + "%";
}

std::string progressLine(const std::string& label, const std::string& progress) {
    return "正在更新文件[" + label + "]..." + progress + "\r\n";
}

std::string nextProgressMark(const std::string& mark) {
    static const char* const marks[] = {"■ □ □ □ □", "□ ■ □ □ □", "□ □ ■ □ □", "□ □ □ ■ □",
                                        "□ □ □ □ ■"};
    for (std::size_t i = 0; i < 5; ++i)
        if (mark == marks[i]) return marks[(i + 1) % 5];
    // A text that is none of the five marks is returned unchanged, so the mark stays where it is.
    return mark;
}

}  // namespace brennix::updater
