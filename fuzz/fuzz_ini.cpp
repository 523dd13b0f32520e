// Fuzzes the INI layer with arbitrary bytes, as they come from a damaged config.ini: reading
// the settings never fails, and a value once set reads back the same, also after the file
// is written out and read again.

#include "core/IniFile.h"
#include "core/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    brennix::IniFile ini = brennix::IniFile::fromBytes(bytes);
    brennix::Settings settings;
    settings.load(ini);
    settings.save(ini);
    ini.set("对号配置", "h7", "脚本 7");
    ini.set("setting", "hot", "12");
    const brennix::IniFile reread = brennix::IniFile::fromBytes(ini.bytes());
    for (const auto* file : {&ini, &reread}) {
        if (file->get("setting", "hot") != "12") std::abort();
        if (file->get("对号配置", "h7") != "脚本 7") std::abort();
        if (file->get("setting", "download") != settings.download) std::abort();
    }
    return 0;
}
