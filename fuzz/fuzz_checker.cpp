// Fuzzes the script syntax checker with arbitrary bytes, as they come from a script file.

#include "core/Text.h"
#include "script/ScriptChecker.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int lineCount(const std::string& text) {
    int lines = 1;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2)) {
        ++lines;
    }
    return lines;
}

void checkOne(const std::string& text) {
    const brennix::CheckResult result = brennix::checkScript(text);
    // The verdict always names a line that exists, or none at all.
    if (result.message.empty() || result.line < 0 || result.line > lineCount(text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkOne(bytes);
    checkOne(brennix::gbkToUtf8(bytes));
    return 0;
}
