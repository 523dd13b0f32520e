// Fuzzes the text conventions with arbitrary bytes, as they come from a site page or a
// file: GBK decoding, the reading rule, number lists, printable text and the history
// hand-over text.

#include "../tests/support/Utf8Check.h"
#include "core/DrawHistory.h"
#include "core/GameRules.h"
#include "core/Text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = brennix::gbkToUtf8(bytes);
    if (!brennix::test::isValidUtf8(utf8)) std::abort();
    brennix::utf8ToGbk(bytes);
    if (brennix::firstChars(utf8, 5).size() > utf8.size()) std::abort();

    // Whatever is read, its written form reads back as the same value to 13 digits (a
    // number of more than 308 digits reads as infinity, which has no such form).
    const double value = brennix::readNumber(bytes);
    const std::string written = brennix::formatNumber(value);
    if (std::isfinite(value) && brennix::formatNumber(brennix::readNumber(written)) != written)
        std::abort();

    // Printable text is valid UTF-8 with no control character but TAB, no C1 control and
    // no line break, and making it printable again changes nothing.
    const std::string printable = brennix::printableText(bytes);
    if (!brennix::test::isValidUtf8(printable) || brennix::printableText(printable) != printable)
        std::abort();
    for (std::size_t i = 0; i < printable.size(); ++i) {
        const auto c = static_cast<unsigned char>(printable[i]);
        const bool c1 = c == 0xC2 && i + 1 < printable.size() &&
                        static_cast<unsigned char>(printable[i + 1]) <= 0x9F;
        if ((c < 0x20 && c != '\t') || c == 0x7F || c1) std::abort();
    }

    // Number lists: normalizing is idempotent and the complement is disjoint.
    const std::string list = brennix::normalize(bytes);
    if (brennix::normalize(list) != list) std::abort();
    if ((brennix::membersOf(list) & brennix::membersOf(brennix::complementOf(bytes))).any())
        std::abort();
    if (brennix::coverageOf(bytes) > 1000) std::abort();

    brennix::DrawHistory history;
    history.setHotWindowSource([] { return 5; });
    history.loadHistory(bytes);
    history.appendDraw(bytes, "1", "2", "3", bytes);
    for (int row = 0; row < history.rowCount() && row < 50; ++row)
        for (int column = 0; column < history.columnCount(); ++column)
            history.cellText(row, column);
    return 0;
}
