// Starting a program with the ready handshake, and finding the running copies of a file.

#include "platform/Process.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace brennix::platform {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A shell script in `dir` that runs `body`; "$BRENNIX_READY_FD" is its channel.
fs::path script(const test::TempDir& dir, const std::string& name, const std::string& body) {
    const fs::path path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

struct Timed {
    StartResult result;
    long ms;
    pid_t pid;
};

// A wait far longer than any start on a loaded machine: a starter released before it ends
// was released by the child, not by the wait.
constexpr int kLongWaitMs = 60000;

Timed timedStart(const fs::path& program, int waitMs = kLongWaitMs) {
    const auto start = Clock::now();
    pid_t pid = 0;
    const StartResult result = startProgram(program, {}, waitMs, &pid);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    return {result, ms, pid};
}

void finish(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

TEST(StartProgram, AFastChildReleasesTheStarterAtOnce) {
    test::TempDir dir;
    const auto run =
        timedStart(script(dir, "fast", "printf R >&\"$BRENNIX_READY_FD\"\nexec sleep 600"));
    // Ready, not Waiting: the report ended the long wait; the child goes on running.
    EXPECT_EQ(run.result, StartResult::Ready);
    EXPECT_EQ(kill(run.pid, 0), 0);
    finish(run.pid);
}

TEST(StartProgram, AChildReadyWithinTheWaitReleasesTheStarterWhenReady) {
    test::TempDir dir;
    // The child leaves a mark just before it reports: a starter released before the report
    // would find no mark.
    const auto run = timedStart(script(dir, "late",
                                       "sleep 0.3\ntouch \"$0.reported\"\n"
                                       "printf R >&\"$BRENNIX_READY_FD\"\nexec sleep 600"));
    EXPECT_EQ(run.result, StartResult::Ready);
    EXPECT_TRUE(fs::exists(dir / "late.reported"));
    finish(run.pid);
}

TEST(StartProgram, ASlowChildKeepsTheStarterAtMostTheWait) {
    test::TempDir dir;
    const auto run = timedStart(script(dir, "slow", "exec sleep 600"), 1000);
    // Released by the wait: the child has not reported and still runs.
    EXPECT_EQ(run.result, StartResult::Waiting);
    EXPECT_GE(run.ms, 1000);
    EXPECT_EQ(kill(run.pid, 0), 0);
    finish(run.pid);
}

TEST(StartProgram, AChildThatEndsWithoutReportingReleasesTheStarter) {
    test::TempDir dir;
    const auto run = timedStart(script(dir, "quits", "exit 3"));
    EXPECT_EQ(run.result, StartResult::Ended);
    // A hang guard only: the end, not the long wait, released the starter.
    EXPECT_LT(run.ms, kLongWaitMs / 2);
}

TEST(StartProgram, AMissingProgramFails) {
    test::TempDir dir;
    EXPECT_EQ(startProgram(dir / "nothing-here"), StartResult::Failed);
}

TEST(ReadyChannel, SignalReadyWritesOnceToTheChannelNamedInTheEnvironment) {
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    setenv(kReadyFdVariable, std::to_string(channel[1]).c_str(), 1);
    takeReadyChannel();
    // Taken over: gone from the environment and not inherited by programs started later.
    EXPECT_EQ(getenv(kReadyFdVariable), nullptr);
    EXPECT_TRUE(fcntl(channel[1], F_GETFD) & FD_CLOEXEC);
    signalReady();
    signalReady();  // said once only
    char bytes[4];
    EXPECT_EQ(read(channel[0], bytes, sizeof bytes), 1);
    // The write end is closed: the next read sees the end of the channel.
    EXPECT_EQ(read(channel[0], bytes, sizeof bytes), 0);
    close(channel[0]);
}

TEST(ProgramProcesses, FindsTheProcessesOfTheSameFileOnly) {
    test::TempDir dir;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    const fs::path mine = dir / "a" / "Quillet";
    const fs::path other = dir / "b" / "Quillet";  // same name, another file
    fs::copy_file("/bin/sleep", mine);
    fs::copy_file("/bin/sleep", other);
    EXPECT_FALSE(isProgramRunning(mine));
    pid_t pid = 0;
    ASSERT_EQ(startProgram(mine, {"30"}, 0, &pid), StartResult::Waiting);
    EXPECT_EQ(programProcesses(mine), std::vector<pid_t>{pid});
    EXPECT_FALSE(isProgramRunning(other));
    finish(pid);
    EXPECT_FALSE(isProgramRunning(mine));
}

TEST(ProgramProcesses, AMissingFileHasNoProcesses) {
    test::TempDir dir;
    EXPECT_FALSE(isProgramRunning(dir / "Quillet"));
}

}  // namespace
}  // namespace brennix::platform
