/*
 * Runs a game site's login and jobs from the command line. SitePlay installs its Workers as the
 * site session's workers: bets go to SubmissionRunner, each on its own thread and HttpSession, and
 * every other job goes to the SiteJobQueue, which runJobs runs on the calling thread. collect and
 * finishAll hand each finished bet's step back to that thread, oldest first, and the queue then
 * runs again for what those steps queued. The login reads the password, gets the captcha through
 * the session, then logs in and reports whether the history download finished.
 */
#include "cli/SitePlay.h"

#include "core/FileIo.h"
#include "core/Text.h"
#include "engine/GameSelection.h"
#include "sites/GameCatalogue.h"
#include "sites/HttpSession.h"

#include <cstdlib>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace brennix::cli {
namespace {

// Returns empty both at the end of input and for a blank line; a trailing carriage return from
// CRLF input is dropped.
std::string readLine() {
    std::string line;
    if (!std::getline(std::cin, line)) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The picture keeps the file type its first bytes name.
std::string pictureExtension(const std::string& bytes) {
    // rfind from position 0 tests only the start of the bytes; anything not recognised is saved as
    // .img.
    if (bytes.rfind("\x89PNG", 0) == 0) return ".png";
    if (bytes.rfind("\xFF\xD8", 0) == 0) return ".jpg";
    if (bytes.rfind("GIF8", 0) == 0) return ".gif";
    if (bytes.rfind("BM", 0) == 0) return ".bmp";
    return ".img";
}

// Without a code the first catalogue entry for the game id wins, and with one both must match;
// nullptr when nothing matches.
const GameChoice* findChoice(const std::string& gameId, const std::optional<std::string>& code) {
    for (const GameChoice& choice : gameCatalogue()) {
        if (choice.gameId != gameId) continue;
        if (!code || choice.gameCode == *code) return &choice;
    }
    return nullptr;
}

}  // namespace

// Typed at a terminal, the password is asked for on standard error and not echoed.
std::string readPassword() {
    // The environment variable is used even when empty, and standard input is then not read.
    if (const char* password = std::getenv("BRENNIX_PASSWORD")) return password;
    termios saved{};
    // Echo is turned off only when standard input is a terminal whose settings could be read;
    // piped input is read as it comes.
    const bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::cerr << "password: " << std::flush;
        termios quiet = saved;
        // Only the ECHO bit is cleared, so line editing and Enter still work while typing.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string password = readLine();
    // Echo comes back after the line is read, even when reading failed, and the newline on
    // standard error ends the prompt line left open by the unechoed Enter.
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << '\n';
    }
    return password;
}

// Joins every thread still held, so destruction blocks until those requests end.
SubmissionRunner::~SubmissionRunner() {
    for (auto& running : m_running)
        if (running->thread.joinable()) running->thread.join();
}

void SubmissionRunner::start(SiteJob job) {
    auto running = std::make_unique<Running>();
    // The raw slot pointer stays valid because the Running does not move when the deque moves its
    // unique_ptr, and it is freed only after its thread has been joined.
    Running* slot = running.get();
    // The slot is pushed under the lock before its thread starts, so the thread's later writes and
    // collect's reads go through the same mutex.
    std::lock_guard lock(m_mutex);
    m_running.push_back(std::move(running));
    slot->thread = std::thread([this, slot, job = std::move(job)] {
        HttpSession http;
        // The work runs without the lock, on this thread's own HttpSession, and returns the step
        // to run later on the loop's thread, or none.
        std::function<void()> step = job.work ? job.work(http) : std::function<void()>();
        // The step and done are set together under the lock, and waiters are woken.
        std::lock_guard lock(m_mutex);
        slot->step = std::move(step);
        slot->done = true;
        m_doneChanged.notify_all();
    });
}

void SubmissionRunner::collect(std::chrono::milliseconds grace) {
    // Only the oldest bet is looked at, so a newer bet that has already finished waits behind it
    // and steps run in the order the bets were sent.
    while (!m_running.empty()) {
        Running& oldest = *m_running.front();
        {
            std::unique_lock lock(m_mutex);
            // waited limits the grace wait to once per bet; later calls return at once while that
            // bet is still running.
            if (!oldest.done && !oldest.waited) {
                oldest.waited = true;
                m_doneChanged.wait_for(lock, grace, [&oldest] { return oldest.done; });
            }
            // Returning here leaves this bet and every newer one for a later call.
            if (!oldest.done) return;
        }
        // The join is done outside the lock; the thread has already set done, so it only has to
        // exit.
        oldest.thread.join();
        std::function<void()> step = std::move(oldest.step);
        m_running.pop_front();
        // The step runs with no lock held and after its slot is gone, so it may start further
        // jobs, a new bet among them.
        if (step) step();
    }
}

void SubmissionRunner::finishAll() {
    while (!m_running.empty()) {
        {
            std::unique_lock lock(m_mutex);
            Running& oldest = *m_running.front();
            // Blocks without a limit until the oldest bet is done; collect with zero grace then
            // runs every step that is ready, in order.
            m_doneChanged.wait(lock, [&oldest] { return oldest.done; });
        }
        collect(std::chrono::milliseconds(0));
    }
}

void SitePlay::Workers::run(SiteJob job) {
    // Submit jobs run beside the loop; every other kind queues for runJobs.
    if (job.kind == SiteJobKind::Submit)
        m_play.m_submissions.start(std::move(job));
    else
        m_play.m_queue.run(std::move(job));
}

SitePlay::SitePlay(Engine& engine) : m_engine(engine), m_http(std::make_unique<HttpSession>()) {
    // From here the session's jobs go through m_workers; the destructor clears the pointer, so the
    // session keeps none to a destroyed SitePlay.
    m_engine.siteSession().setWorkers(&m_workers);
}

SitePlay::~SitePlay() { m_engine.siteSession().setWorkers(nullptr); }

bool SitePlay::selectGame(const std::string& gameId, const std::optional<std::string>& code,
                          std::string& error) {
    const GameChoice* choice = findChoice(gameId, code);
    if (!choice) {
        error = code ? "no game " + gameId + " with code " + *code + " in the game menu"
                     : "no game " + gameId + " in the game menu";
        return false;
    }
    // A qualified call to the engine-level selectGame, not to this member.
    brennix::selectGame(m_engine, *choice);
    return true;
}

// A bet's answer normally comes within this; waiting for it keeps the log in order.
constexpr std::chrono::milliseconds kBetAnswerGrace{3000};

void SitePlay::runJobs() {
    // Jobs from the last tick or poll run first, on the shared m_http session, then the steps of
    // the bets that answered.
    m_queue.runAll(*m_http);
    m_submissions.collect(kBetAnswerGrace);
    m_queue.runAll(*m_http);  // what the bets' steps started
}

void SitePlay::finishSubmissions() {
    // finishAll returns only when every bet has been collected; the queue then runs the jobs their
    // steps added.
    m_submissions.finishAll();
    m_queue.runAll(*m_http);
}

std::filesystem::path SitePlay::saveCaptcha(const std::string& bytes) const {
    const std::filesystem::path file =
        m_engine.programDir() / ("captcha" + pictureExtension(bytes));
    // An empty path tells captchaText that the write failed.
    if (!writeFileAtomically(file, bytes)) return {};
    return file;
}

// The picture is fetched as choosing the game fetches it, since the site binds it to the
// session; --captcha types it, otherwise the user reads the saved picture.
std::string SitePlay::captchaText(const SiteLogin& options) {
    SiteSession& session = m_engine.siteSession();
    std::optional<std::string> picture;
    // keep holds the subscription only for this call; a picture the session emits while runJobs
    // runs lands in picture.
    auto keep = session.captchaShown.connect([&](const std::string& bytes) { picture = bytes; });
    const bool fetched = session.fetchCaptcha();
    runJobs();
    // --captcha wins over the no-code marker and over any picture; a catalogue entry for this game
    // marked NoCode gets the fixed text 无码 without asking.
    if (options.captcha) return *options.captcha;
    for (const GameChoice& choice : gameCatalogue())
        if (choice.gameId == m_engine.gameId() && choice.captcha == CaptchaSource::NoCode)
            return "无码";
    // When no fetch was started, the captcha is left empty and nothing is asked.
    if (!fetched) return {};
    // A fetch that brought no picture, or an empty one, falls back to asking, with the captcha URL
    // shown.
    if (!picture || picture->empty()) {
        std::cerr << "the captcha picture could not be fetched from "
                  << printableText(session.captchaUrl())
                  << "; captcha: " << std::flush;
        return readLine();
    }
    const std::filesystem::path file = saveCaptcha(*picture);
    if (file.empty())
        std::cerr << "the captcha picture could not be saved in " << m_engine.programDir().string()
                  << "; captcha: " << std::flush;
    else
        std::cerr << "captcha picture saved to " << file.string() << "; captcha: " << std::flush;
    return readLine();
}

bool SitePlay::login(const SiteLogin& options) {
    SiteSession& session = m_engine.siteSession();
    LoginInput input;
    input.account = options.account;
    // The password is read before the captcha is fetched, so the password prompt comes first.
    input.password = readPassword();
    input.captcha = captchaText(options);
    bool loaded = false;
    // Success is judged by historyFinished firing while runJobs runs, not by any result of
    // session.login.
    auto keep = session.historyFinished.connect([&loaded] { loaded = true; });
    session.login(input);
    runJobs();
    // False unless historyFinished was emitted by the time runJobs returned.
    return loaded;
}

}  // namespace brennix::cli
