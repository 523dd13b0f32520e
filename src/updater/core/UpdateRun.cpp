/*
 * Runs one update. It stops early with no server, no usable key, or when another holder has the
 * program folder's lock; otherwise it reads the published version, and only when that is newer
 * does it walk the four published files in order. Each step fetches the file's signature first,
 * reports through the observer, and returns a reason when the file was kept. config.ini gets the
 * new version only when every step succeeded. Once the lock is held the old note is dropped, and a
 * new one is left only when updates are off, incomplete or done.
 */
#include "updater/core/UpdateRun.h"

#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/UpdateNote.h"
#include "updater/core/FolderLock.h"
#include "updater/core/ProgramInstall.h"
#include "updater/core/ProgressText.h"
#include "updater/core/Signature.h"
#include "updater/core/UpdateServer.h"

#include <utility>
#include <vector>

namespace brennix::updater {
namespace {

// The log line saying the file stayed as it was, with its reason.
std::string keptLine(const std::string& label, const std::string& why) {
    return "文件[" + label + "]未更新，保留原文件：" + why + "\r\n";
}

// The reason names the server as config.ini gives it: printable before the window shows it.
std::string httpFailure(const HttpResponse& response) {
    // A failed request gives its error text made printable; an answered one gives its status, such
    // as "HTTP 404".
    return response.failed() ? printableText(response.error)
                             : "HTTP " + std::to_string(response.status);
}

// What a run needs for each file.
struct Release {
    // A reference: the config passed to runUpdate outlives every step because release is local to
    // runUpdate.
    const UpdateConfig& config;
    std::string version;
    PublicKey key;
};

// The signature of `file`, or the reason there is none.
std::optional<SignedFile> fetchSignature(UpdateNet& net, const Release& release,
                                         const PublishedFile& file, std::string& why) {
    const HttpResponse signature =
        net.get(serverUrl(release.config.server, std::string(file.serverPath) + ".sig"));
    // A failed request and any non-2xx status give the same reason; the status itself is not
    // reported.
    if (!answered(signature)) {
        why = "没有签名文件";
        return std::nullopt;
    }
    // Ties the file's server path, the published version, the raw signature bytes and the key for
    // the later check.
    return SignedFile{file.serverPath, release.version, signature.body, release.key};
}

// Replaces one program file; the reason it was kept, empty when it was replaced.
std::string updateProgram(UpdateNet& net, const Release& release, const PublishedFile& file,
                          UpdateObserver& observer) {
    std::string why;
    const auto expected = fetchSignature(net, release, file, why);
    // Without a signature no download begins, so downloadStarted is never sent for this file.
    if (!expected) {
        observer.append(keptLine(file.label, why));
        return why;
    }
    observer.downloadStarted(file.label);
    const InstallResult result = installProgram(
        net, serverUrl(release.config.server, file.serverPath),
        release.config.programDir / file.localName, *expected,
        release.config.maxProgramBytes, observer);
    // On success the line says 100% whatever total the server gave.
    if (result.replaced) {
        observer.append(progressLine(file.label, "100%"));
        return {};
    }
    // One append holds the progress reached (2 of 3 bytes gives "66.66%") and the kept line, so it
    // replaces the running progress line.
    observer.append(progressLine(file.label, progressText(result.done, result.total)) +
                    keptLine(file.label, result.why));
    return result.why;
}

// Writes one table as the server sends it, when its signature verifies; the reason it was
// kept, empty when it was written.
std::string updateTable(UpdateNet& net, const Release& release, const PublishedFile& file,
                        UpdateObserver& observer) {
    std::string why;
    const auto expected = fetchSignature(net, release, file, why);
    HttpResponse response;
    // A table is fetched only after its signature came; tables report no progress.
    if (expected) {
        response = net.get(serverUrl(release.config.server, file.serverPath));
        if (!answered(response))
            why = httpFailure(response);
        else if (!signatureMatches(*expected, sha256Of(response.body)))
            why = "签名无效（文件、路径或版本不符）";
        else if (!writeFileAtomically(release.config.dataDir / file.localName, response.body))
            why = "无法写入文件";
    }
    observer.append(why.empty() ? progressLine(file.label, "100%") : keptLine(file.label, why));
    return why;
}

// Said in Quillet's log and left for Brennix when no key lets a release be checked.
std::string updatesOffText(const std::string& key) {
    // A blank key and a key that does not decode get different texts.
    return key.empty() ? "未设置更新公钥(updatekey)，设置之前不检查更新"
                       : "更新公钥(updatekey)无效，改正之前不检查更新";
}

UpdateOutcome incomplete(const UpdateConfig& config, const std::vector<std::string>& failures,
                         UpdateObserver& observer) {
    observer.append("更新未完成，进入程序...\r\n");
    std::string reasons;
    // Reasons are joined with a full-width semicolon: two failures A and B give "A；B".
    for (const std::string& failure : failures) reasons += (reasons.empty() ? "" : "；") + failure;
    leaveUpdateNote(config.dataDir, {false, "更新未完成: " + reasons});
    return UpdateOutcome::Incomplete;
}

}  // namespace

UpdateConfig readUpdateConfig(const std::filesystem::path& dataDir,
                              const std::filesystem::path& programDir) {
    const IniFile ini = IniFile::load(dataDir / "config.ini");
    // maxProgramBytes keeps its default; config.ini does not set it.
    UpdateConfig config;
    config.server = ini.get(kSettingSection, kServerKey);
    config.publicKey = ini.get(kSettingSection, kPublicKeyKey);
    config.localVersion = ini.get(kSettingSection, kVersionKey);
    config.dataDir = dataDir;
    config.programDir = programDir;
    return config;
}

UpdateOutcome runUpdate(UpdateNet& net, const UpdateConfig& config, UpdateObserver& observer) {
    // A blank server asks nothing, takes no lock and leaves the previous note as it is.
    if (trimmed(config.server).empty()) {
        observer.append("未设置更新服务器，直接进入程序...\r\n");
        return UpdateOutcome::NoServer;
    }
    const auto key = decodePublicKey(config.publicKey);
    if (!key) {
        // The trimmed key decides the text, so a key of spaces counts as unset.
        const std::string off = updatesOffText(trimmed(config.publicKey));
        observer.append(off + "，直接进入程序...\r\n");
        leaveUpdateNote(config.dataDir, {false, "更新已关闭: " + off});
        return UpdateOutcome::UpdatesOff;
    }
    std::string busy;
    // lock lives to the end of runUpdate, so every later step runs while it is held.
    const auto lock = FolderLock::take(config.programDir, busy);
    if (!lock) {
        observer.append(busy + "，不更新，直接进入程序...\r\n");
        return UpdateOutcome::Busy;
    }
    // Dropped once the lock is held, so a run that ends at the version page or as up to date
    // leaves no stale note.
    dropUpdateNote(config.dataDir);
    // A failed request is an empty page, even if part of the page came.
    const HttpResponse page = net.get(serverUrl(config.server, kVersionPath));
    const auto published = page.failed() ? std::nullopt : publishedVersion(page.body);
    if (!published) {
        observer.append("网络连接失败！请检查网络\r\n");
        return UpdateOutcome::NoVersionPage;
    }
    // A local version that is no version text (a hand-edited config.ini) counts as none.
    const std::string local = versionText(config.localVersion).value_or("");
    observer.append("检测本地版本号：" + local + "\r\n");
    observer.append("检测网络版本号：" + *published + "\r\n");
    // Published "1.10" against local "1.9" compares positive and updates; "1.3.0" against "1.3"
    // compares 0 and stops with the second message, since the texts differ.
    if (!local.empty() && compareVersions(*published, local) <= 0) {
        observer.append(*published == local ? "版本号一致，直接进入程序...\r\n"
                                             : "网络版本不比本地版本新，不更新，直接进入程序...\r\n");
        return UpdateOutcome::UpToDate;
    }
    observer.append("检测到新版本，正在进行更新...\r\n");
    const Release release{config, *published, *key};
    std::vector<std::string> failures;
    using Step = std::string (*)(UpdateNet&, const Release&, const PublishedFile&,
                                 UpdateObserver&);
    // Both programs come before the two tables; each step returns an empty reason on success.
    const std::pair<PublishedFile, Step> steps[] = {{kMainProgram, &updateProgram},
                                                    {kEditorProgram, &updateProgram},
                                                    {kSetTable, &updateTable},
                                                    {kSiteTable, &updateTable}};
    for (const auto& [file, update] : steps) {
        // Checked only between files. When nothing has failed yet, a cancel reason is added so
        // that the run still ends incomplete.
        if (observer.cancelled()) {
            if (failures.empty()) failures.push_back("更新已取消");
            break;
        }
        const std::string why = update(net, release, file, observer);
        if (!why.empty()) failures.push_back("文件[" + std::string(file.label) + "]" + why);
    }
    // The version stays unless everything was updated, so that the next start tries again.
    if (!failures.empty()) return incomplete(config, failures, observer);
    // The version is written last; a failed write also makes the run incomplete, so the next start
    // tries again.
    if (!writeIniValue(config.dataDir / "config.ini", kSettingSection, kVersionKey, *published))
        return incomplete(config, {"无法写入版本号(config.ini)"}, observer);
    observer.append("更新已完成，进入程序...\r\n");
    leaveUpdateNote(config.dataDir, {true, "已更新到 " + *published});
    return UpdateOutcome::Updated;
}

}  // namespace brennix::updater
