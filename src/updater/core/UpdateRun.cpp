#include "updater/core/UpdateRun.h"

#include "core/FileIo.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "updater/core/ProgramInstall.h"
#include "updater/core/ProgressText.h"
#include "updater/core/Signature.h"
#include "updater/core/UpdateServer.h"

namespace brennix::updater {
namespace {

std::string keptLine(const std::string& label, const std::string& why) {
    return "文件[" + label + "]未更新，保留原文件：" + why + "\r\n";
}

// Replaces both program files; true when both were replaced.
bool updatePrograms(UpdateNet& net, const UpdateConfig& config, UpdateObserver& observer) {
    const auto key = decodePublicKey(config.publicKey);
    if (!key) {
        observer.append(config.publicKey.empty() ? "未设置更新公钥，程序文件不更新\r\n"
                                                 : "更新公钥无效，程序文件不更新\r\n");
        return false;
    }
    bool all = true;
    for (const PublishedFile& file : {kMainProgram, kEditorProgram}) {
        if (observer.cancelled()) return false;
        observer.downloadStarted(file.label);
        const InstallResult result =
            installProgram(net, serverUrl(config.server, file.serverPath),
                           config.programDir / file.localName, *key, observer);
        if (result.replaced) {
            observer.append(progressLine(file.label, "100%"));
        } else {
            observer.append(progressLine(file.label, progressText(result.done, result.total)) +
                            keptLine(file.label, result.why));
            all = false;
        }
    }
    return all;
}

// Writes one table as the server sends it; a failed request keeps the old table.
bool updateTable(UpdateNet& net, const UpdateConfig& config, const PublishedFile& file,
                 UpdateObserver& observer) {
    const HttpResponse response = net.get(serverUrl(config.server, file.serverPath));
    if (!answered(response)) {
        observer.append(keptLine(file.label, response.failed()
                                                 ? response.error
                                                 : "HTTP " + std::to_string(response.status)));
        return false;
    }
    if (!writeFileAtomically(config.dataDir / file.localName, response.body)) {
        observer.append(keptLine(file.label, "无法写入文件"));
        return false;
    }
    observer.append(progressLine(file.label, "100%"));
    return true;
}

}  // namespace

UpdateConfig readUpdateConfig(const std::filesystem::path& dataDir,
                              const std::filesystem::path& programDir) {
    const IniFile ini = IniFile::load(dataDir / "config.ini");
    UpdateConfig config;
    config.server = ini.get(kSettingSection, kServerKey);
    config.publicKey = ini.get(kSettingSection, kPublicKeyKey);
    config.localVersion = ini.get(kSettingSection, kVersionKey);
    config.dataDir = dataDir;
    config.programDir = programDir;
    return config;
}

UpdateOutcome runUpdate(UpdateNet& net, const UpdateConfig& config, UpdateObserver& observer) {
    if (trimmed(config.server).empty()) {
        observer.append("未设置更新服务器，直接进入程序...\r\n");
        return UpdateOutcome::NoServer;
    }
    // A failed request is an empty page, even if part of the page came.
    const HttpResponse page = net.get(serverUrl(config.server, kVersionPath));
    const auto published = page.failed() ? std::nullopt : publishedVersion(page.body);
    if (!published) {
        observer.append("网络连接失败！请检查网络\r\n");
        return UpdateOutcome::NoVersionPage;
    }
    observer.append("检测本地版本号：" + config.localVersion + "\r\n");
    observer.append("检测网络版本号：" + *published + "\r\n");
    if (*published == config.localVersion) {
        observer.append("版本号一致，直接进入程序...\r\n");
        return UpdateOutcome::UpToDate;
    }
    observer.append("检测到新版本，正在进行更新...\r\n");
    const bool programs = updatePrograms(net, config, observer);
    bool tables = true;
    for (const PublishedFile& table : {kSetTable, kSiteTable}) {
        if (observer.cancelled()) {
            tables = false;
            break;
        }
        tables = updateTable(net, config, table, observer) && tables;
    }
    if (!programs || !tables) {
        // The version stays, so that the next start tries again.
        observer.append("更新未完成，进入程序...\r\n");
        return UpdateOutcome::Incomplete;
    }
    observer.append("更新已完成，进入程序...\r\n");
    if (!writeIniValue(config.dataDir / "config.ini", kSettingSection, kVersionKey, *published)) {
        observer.append("无法写入版本号\r\n");
        return UpdateOutcome::Incomplete;
    }
    return UpdateOutcome::Updated;
}

}  // namespace brennix::updater
