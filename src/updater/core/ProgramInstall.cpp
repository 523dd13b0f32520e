#include "updater/core/ProgramInstall.h"

#include "core/FileIo.h"

#include <fstream>
#include <system_error>

namespace brennix::updater {
namespace fs = std::filesystem;
namespace {

// Downloads into `file`; the reason on failure, empty on success.
std::string downloadTo(UpdateNet& net, const std::string& url, const fs::path& file,
                       UpdateObserver& observer, InstallResult& result) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return "无法写入临时文件";
    bool stopped = false;
    const auto sink = [&](const char* data, std::size_t size) {
        if (observer.cancelled()) {
            stopped = true;
            return false;
        }
        out.write(data, static_cast<std::streamsize>(size));
        return static_cast<bool>(out);
    };
    const auto progress = [&](std::uint64_t done, std::uint64_t total) {
        result.done = done;
        result.total = total;
        observer.downloadProgress(done, total);
    };
    const HttpResponse response = net.download(url, sink, progress);
    out.close();
    if (stopped) return "更新已取消";
    if (!answered(response))
        return "下载失败（" +
               (response.failed() ? response.error : "HTTP " + std::to_string(response.status)) +
               "）";
    if (!out) return "无法写入临时文件";
    return {};
}

// The reason the downloaded file may not be installed, empty when its signature verifies.
std::string checkSignature(UpdateNet& net, const std::string& url, const fs::path& file,
                           const PublicKey& key) {
    const HttpResponse signature = net.get(url + ".sig");
    if (!answered(signature)) return "没有签名文件";
    const auto bytes = readFileBytes(file);
    if (!bytes) return "无法读取下载的文件";
    if (!signatureValid(*bytes, signature.body, key)) return "签名无效";
    return {};
}

// The new file gets the old file's permissions, or rwxr-xr-x for a first install.
void makeRunnable(const fs::path& file, const fs::path& target) {
    std::error_code error;
    auto perms = fs::status(target, error).permissions();
    if (error || perms == fs::perms::unknown)
        perms = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(file, perms | fs::perms::owner_exec, error);
}

}  // namespace

fs::path partialFile(const fs::path& target) {
    return target.parent_path() / (target.filename().string() + ".part");
}

InstallResult installProgram(UpdateNet& net, const std::string& url, const fs::path& target,
                             const PublicKey& key, UpdateObserver& observer) {
    InstallResult result;
    const fs::path part = partialFile(target);
    result.why = downloadTo(net, url, part, observer, result);
    if (result.why.empty()) result.why = checkSignature(net, url, part, key);
    std::error_code error;
    if (result.why.empty()) {
        makeRunnable(part, target);
        // rename replaces the file in one step; a running copy keeps its old file.
        fs::rename(part, target, error);
        if (error) result.why = "无法替换文件（" + error.message() + "）";
    }
    result.replaced = result.why.empty();
    if (!result.replaced) fs::remove(part, error);
    return result;
}

}  // namespace brennix::updater
