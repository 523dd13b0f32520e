// Fuzzes the INI layer with arbitrary bytes, as they come from a damaged config.ini: reading
// the settings never fails, and a value once set reads back the same, also after the file
// is written out and read again.

#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    brennix::IniFile ini = brennix::IniFile::fromBytes(bytes);
    brennix::Settings settings;
    settings.load(ini);
    settings.save(ini);
    ini.set("对号配置", "h7", "脚本 7");
    ini.set("setting", "hot", "12");
    const brennix::IniFile reread = brennix::IniFile::fromBytes(ini.bytes());
    for (const brennix::IniFile* file : {&std::as_const(ini), &reread}) {
        if (file->get("setting", "hot") != "12") std::abort();
        if (file->get("对号配置", "h7") != "脚本 7") std::abort();
        // Bytes that are not GBK were read as U+FFFD, which GBK writes as "?".
        const std::string saved = brennix::gbkToUtf8(brennix::utf8ToGbk(settings.download));
        if (file->get("setting", "download") != saved) std::abort();
    }
    return 0;
}
