#include "updater/core/UpdateServer.h"

#include "core/Text.h"

namespace brennix::updater {

std::string serverUrl(std::string_view server, std::string_view path) {
    std::string base = trimmed(server);
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.find("://") == std::string::npos) base = "http://" + base;
    return base + std::string(path);
}

std::optional<std::string> publishedVersion(std::string_view page) {
    if (page.empty() || page.front() != 'v') return std::nullopt;
    const std::size_t end = page.find('=', 1);
    const std::string_view version =
        end == std::string_view::npos ? std::string_view{} : page.substr(1, end - 1);
    for (unsigned char c : version)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    return gbkToUtf8(version);
}

}  // namespace brennix::updater
