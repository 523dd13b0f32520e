// One eight-second poll of a site that brings a new draw: the 快乐赚 adapter reads a full
// game page (balance, countdown, the draw table) and the bet record page, and the site
// session appends the draw to a 10,000-draw history with 20 ticked scripts, which runs
// every mode and script on it. Goal: under 5 ms per draw. The split benchmarks give the
// page parsing and the appended draw alone.

#include "BenchSupport.h"
#include "core/Random.h"
#include "core/Text.h"
#include "engine/Engine.h"
#include "engine/SiteJobQueue.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteText.h"

#include <benchmark/benchmark.h>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace brennix;

constexpr int kScripts = 20;
// 500 pages of 20 rows make the 10,000 draws that `loaded` checks for.
constexpr int kHistoryPages = 500;  // 20 draws a page: 10,000 draws
constexpr int kPerPage = 20;
// The downloaded draws take issues 1,800,000 through 1,809,999. Later draws continue from there.
constexpr long long kFirstIssue = 1'800'000;
const char* const kGameId = "klzxy28";
const char* const kCode = "luck";
const char* const kHost = "kl.bench.test";

std::string url(const std::string& path) { return std::string("http://") + kHost + path; }

// An Http that answers fixed pages by URL, as a site would have sent them.
class AnsweringHttp final : public Http {
  public:
    // A later answer for the same address replaces the earlier page. The bytes are returned
    // exactly as stored, so callers pass GBK.
    void answer(const std::string& address, std::string gbkBytes) {
        m_pages[address] = std::move(gbkBytes);
    }
    void forget(const std::string& address) { m_pages.erase(address); }
    // Method, body and the last argument are ignored; only the address picks the page. Every call
    // is counted, even one that finds no page. Such a call returns an empty body, status 0 and an
    // error text.
    HttpResponse request(const std::string& address, HttpMethod, const std::string&,
                         const std::string&) override {
        ++requests;
        auto it = m_pages.find(address);
        if (it == m_pages.end()) return {{}, 0, "no page for " + address};
        return {it->second, 200, {}};
    }
    long long requests = 0;

  private:
    std::map<std::string, std::string> m_pages;
};

// Three digits of 0 to 9, so `sum` lies between 0 and 27.
struct Draw {
    long long issue = 0;
    int d[3] = {0, 0, 0};
    int sum() const { return d[0] + d[1] + d[2]; }
};

// Each call uses three values from `random`, so the order of calls decides which draws come out.
Draw randomDraw(Random& random, long long issue) {
    Draw draw;
    draw.issue = issue;
    for (int& digit : draw.d) digit = static_cast<int>(random.between(0, 9));
    return draw;
}

// --- the site's pages, shaped as 快乐赚 writes them ----------------------------------

std::string head(const std::string& title) {
    std::string out =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\n"
        "<meta name=\"keywords\" content=\"快乐赚,幸运28,急速28,乐豆,在线游戏,免费赚钱\" />\n"
        "<title>" +
        title + " - 快乐赚</title>\n";
    for (const char* css : {"style", "game", "common", "jquery.ui"})
        out += std::string("<link href=\"/css/") + css +
               ".css?v=20170312\" rel=\"stylesheet\" type=\"text/css\" />\n";
    for (const char* js : {"jquery-1.7.2.min", "jquery.cookie", "common", "game28", "layer"})
        out += std::string("<script type=\"text/javascript\" src=\"/js/") + js +
               ".js?v=20170312\"></script>\n";
    out +=
        "<script type=\"text/javascript\">\n"
        "var _hmt = _hmt || [];\n(function() {\n  var hm = document.createElement(\"script\");\n"
        "  hm.src = \"//hm.example.com/hm.js?3f1c8e0a9b7d6c5e4f3a2b1c0d9e8f7a\";\n"
        "  var s = document.getElementsByTagName(\"script\")[0];\n"
        "  s.parentNode.insertBefore(hm, s);\n})();\n"
        "function showTime(){ if(leftTime>0){leftTime--;$('#lefttime').html(leftTime);} "
        "else { location.reload(); } }\n</script>\n</head>\n<body>\n";
    return out;
}

// The balance is written through `groupThousands`, the way the site shows it.
std::string topAndMenu(long long balance) {
    std::string out =
        "<div class=\"top\"><div class=\"w1000\"><span>欢迎您，lucky "
        "[<a href=\"/userIndex.php\">用户中心</a>] [<a href=\"/logout.php\">退出</a>]"
        "</span> <span>乐豆：" +
        groupThousands(std::to_string(balance)) +
        "</span> <span>存款：0</span> <span>经验：18,320</span></div></div>\n"
        "<div class=\"menu\"><ul>\n";
    for (const char* item : {"首页", "幸运28", "急速28", "幸运16", "幸运10", "排行榜", "兑奖中心",
                             "推广赚钱", "任务中心", "充值", "客服", "帮助", "公告", "论坛"})
        out += std::string("<li><a href=\"/nav.php?m=") + item + "\">" + item + "</a></li>\n";
    return out + "</ul></div>\n";
}

// Each digit becomes an image named after it; the first two are followed by a plus image and the
// last by an equals image. The bet total and winner count are derived from the issue. For issue
// 1,800,000: 1,800,000 % 977 = 366, and 1,234,567 + 366 × 31 = 1,245,913. The winner count is
// 1,800,000 % 97 + 3 = 71.
std::string drawRow(const Draw& draw) {
    const std::string issue = std::to_string(draw.issue);
    std::string out = "<tr><td>" + issue + "</td><td>12-31 23:59:00</td><td class=\"kj\">";
    for (int i = 0; i < 3; ++i)
        out += "<img src=\"/images/xq_" + std::to_string(draw.d[i]) + ".png\" /><img src=\"" +
               (i < 2 ? "/images/jia.png" : "/images/deng.png") + "\" />";
    return out + "<span class=\"sum\">" + std::to_string(draw.sum()) + "</span></td><td>" +
           groupThousands(std::to_string(1234567 + draw.issue % 977 * 31)) + "</td><td>" +
           std::to_string(draw.issue % 97 + 3) + "</td><td><a href=\"/" + kCode + "/detail.php?" +
           kCode + "NO=" + issue + "\">查看</a></td></tr>\n";
}

// Newest first, with the open round on top when `openIssue` is set.
std::string drawTable(const std::deque<Draw>& draws, long long openIssue) {
    std::string out =
        "<table class=\"kj_list\" cellpadding=\"0\" cellspacing=\"0\">\n<tr class=\"title\">"
        "<th>期号</th><th>开奖时间</th><th>开奖结果</th><th>投注总额</th><th>中奖人数</th>"
        "<th>详情</th></tr>\n";
    // An `openIssue` of 0 leaves out the open row. Otherwise the open row has placeholder cells
    // and a bet link where a result would be.
    if (openIssue != 0) {
        const std::string next = std::to_string(openIssue);
        out += "<tr><td>" + next + "</td><td>--</td><td>正在开奖</td><td>--</td><td>--</td>" +
               "<td><a href=\"/" + kCode + "/insert.php?" + kCode + "NO=" + next +
               "\">投注</a></td></tr>\n";
    }
    for (const Draw& draw : draws) out += drawRow(draw);
    return out + "</table>\n";
}

std::string sideAndFoot() {
    std::string out = "<div class=\"side\"><h3>网站公告</h3><ul>\n";
    for (int i = 1; i <= 10; ++i)
        out += "<li><a href=\"/news.php?id=" + std::to_string(3000 + i) + "\">关于第" +
               std::to_string(i) + "期兑奖活动的通知，请各位玩家注意查看</a></li>\n";
    return out +
           "</ul></div>\n<div class=\"foot\">Copyright &copy; 2012-2017 快乐赚 版权所有 "
           "ICP备12345678号<br />健康游戏忠告：抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗"
           "上当。适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。</div>\n</body></html>";
}

// `recent.front()` is read, so `recent` must not be empty. The open round is always the newest
// issue plus one.
std::string gamePage(const std::deque<Draw>& recent, long long balance, int secondsLeft) {
    return head("幸运28") + topAndMenu(balance) +
           "<div class=\"game\"><div class=\"time\">距离下期开奖还有<b id=\"lefttime\"></b>秒"
           "</div>\n<script type=\"text/javascript\">var leftTime = parseInt(\"" +
           std::to_string(secondsLeft) + "\");setInterval('showTime()',1000);</script>\n" +
           drawTable(recent, recent.front().issue + 1) + "</div>\n" + sideAndFoot();
}

// A history page has no open row. Its next-page link points at `page + 1`.
std::string resultPage(const std::deque<Draw>& draws, int page) {
    return head("幸运28开奖记录") + topAndMenu(5000000) + drawTable(draws, 0) +
           "<div class=\"page\"><a href=\"/" + kCode + "/?p=" + std::to_string(page + 1) +
           "\">下一页</a></div>\n" + sideAndFoot();
}

// Ten rows with issues newest, newest − 3, …, newest − 27. The won amount is 98000 on even rows
// and 0 on odd rows.
std::string recordPage(long long newestIssue) {
    std::string out = head("我的投注") + topAndMenu(5000000) +
                      "<table class=\"list\">\n<tr class=\"" + kCode +
                      "28_dingbu\"><th>期号</th><th>投注时间</th><th>开奖结果</th>"
                      "<th>投注乐豆</th><th>获得乐豆</th></tr>\n";
    for (int i = 0; i < 10; ++i)
        out += "<tr><td>" + std::to_string(newestIssue - 3 * i) +
               "</td><td>12-31 23:58:31</td><td>已开奖</td><td>" + groupThousands("35570") +
               "</td><td><font color=\"red\">" + groupThousands(i % 2 ? "0" : "98000") +
               "</font></td></tr>\n";
    return out + "</table>\n" + sideAndFoot();
}

// --- the engine on a logged-in site --------------------------------------------------

// The program folder, written before the engine reads its scripts.
class ScriptedFolder {
  public:
    // `LoggedInSite` declares this member before its engine, so the folder and scripts exist when
    // the engine is constructed on that path.
    ScriptedFolder() { bench::writeScriptedProgramFolder(m_dir.path(), kScripts, kHistoryPages); }
    const std::filesystem::path& path() const { return m_dir.path(); }

  private:
    bench::TempDir m_dir;
};

// An engine on a program folder with 20 ticked scripts, logged in to the 快乐赚 game and
// holding the 10,000 draws its history download read through the adapter.
class LoggedInSite {
  public:
    // The members after `m_engine` (queue, http, random) are already constructed when this body
    // runs. That lets the body give the session the queue and lets the download use the http and
    // random members.
    LoggedInSite() : m_engine(m_folder.path()) {
        m_engine.setGameId(kGameId);
        m_engine.setGameCode(kCode);
        m_engine.setSiteHost(kHost);
        m_engine.random().setFixedSeed(1);
        m_engine.log().setClock([] { return std::string("00:00:00"); });
        m_engine.loadSettings();
        m_engine.siteSession().setWorkers(&m_queue);
        // The session's clock always answers 0.
        m_engine.siteSession().setClock([] { return std::int64_t{0}; });
        downloadHistory();
    }

    Engine& engine() { return m_engine; }
    AnsweringHttp& http() { return m_http; }
    long long newestIssue() const { return m_recent.front().issue; }
    int newestSum() const { return m_recent.front().sum(); }

    // The site draws the next issue; its game page now shows it on top.
    void nextDraw() {
        // Pushing the new draw and popping the oldest keeps the game page at 20 rows. The game
        // page is then re-answered with a balance of 12,345,678 + issue % 1000 and 52 seconds
        // left, and the record page is re-answered too.
        m_recent.push_front(randomDraw(m_random, newestIssue() + 1));
        m_recent.pop_back();
        m_http.answer(url(std::string("/") + kCode),
                      utf8ToGbk(gamePage(m_recent, 12345678 + newestIssue() % 1000, 52)));
        m_http.answer(url(std::string("/") + kCode + "/myList.php"),
                      utf8ToGbk(recordPage(newestIssue())));
    }
    // 12,345,678 plus at most 999 keeps the same digit count. The page built here therefore has
    // the same byte size as the one being served.
    std::size_t gamePageBytes() { return utf8ToGbk(gamePage(m_recent, 12345678, 52)).size(); }

    // The eight-second timer's poll, its job run in order as the CLI runs it.
    void poll() {
        // The tick is followed by `runAll`, which runs the queued jobs in order against `m_http`.
        m_engine.roundCycle().pollTick();
        m_queue.runAll(m_http);
    }

  private:
    // Draws are pushed to the front with rising issues, so `all` runs newest first. Page p holds
    // `all[(p − 1) × 20, p × 20)`, which makes page 1 the newest 20 draws.
    void downloadHistory() {
        std::deque<Draw> all;  // newest first
        for (long long i = 0; i < kHistoryPages * kPerPage; ++i)
            all.push_front(randomDraw(m_random, kFirstIssue + i));
        m_http.answer(
            url("/userIndex.php"),
            utf8ToGbk(head("用户中心") + "<li>用户ID：<span class=\"red\">520131</span></li>"));
        for (int page = 1; page <= kHistoryPages; ++page) {
            const auto first = all.begin() + (page - 1) * kPerPage;
            m_http.answer(url(std::string("/") + kCode + "/?p=" + std::to_string(page)),
                          utf8ToGbk(resultPage(std::deque<Draw>(first, first + kPerPage), page)));
        }
        m_engine.siteSession().login({"lucky@qq.com", "secret", "k7x2"});
        // This runs the login and the history download against the user page and the 500 history
        // pages answered above.
        m_queue.runAll(m_http);
        // Once forgotten, any request for a history page gets status 0. From here on only the
        // user, game and record pages answer.
        for (int page = 1; page <= kHistoryPages; ++page)
            m_http.forget(url(std::string("/") + kCode + "/?p=" + std::to_string(page)));
        // The newest 20 downloaded draws seed the game page. `nextDraw` then adds issue 1,810,000
        // and serves the first game and record pages.
        m_recent.assign(all.begin(), all.begin() + kPerPage);
        nextDraw();
    }

    ScriptedFolder m_folder;
    Engine m_engine;
    SiteJobQueue m_queue;
    AnsweringHttp m_http;
    // Seed 29 fixes the downloaded history and every draw that `nextDraw` makes later.
    Random m_random{29};
    std::deque<Draw> m_recent;  // the game page's rows, newest first
};

bool loaded(LoggedInSite& site, benchmark::State& state) {
    // The download must give exactly 500 × 20 rows. Otherwise the benchmark is skipped rather than
    // timed on a short history.
    if (site.engine().history().rowCount() == kHistoryPages * kPerPage) return true;
    state.SkipWithError("the history download did not give 10,000 draws");
    return false;
}

// The whole poll: game page and bet record parsed, the new draw appended and scored.
void sitePollWithNewDraw(benchmark::State& state) {
    LoggedInSite site;
    if (!loaded(site, state)) return;
    const long long requestsBefore = site.http().requests;
    for (auto _ : state) {
        // Building and GBK-encoding the next pages is kept out of the timed part. Only the poll is
        // timed.
        state.PauseTiming();
        site.nextDraw();
        state.ResumeTiming();
        site.poll();
        const DrawHistory& history = site.engine().history();
        // After the poll, row 0 must carry the issue and sum just served. This proves the new draw
        // was parsed and appended.
        if (history.issue(0) != site.newestIssue() || history.sum(0) != site.newestSum()) {
            state.SkipWithError("the polled draw was not appended");
            break;
        }
    }
    state.counters["page_bytes"] = static_cast<double>(site.gamePageBytes());
    // Requests are counted from the state after the download, so this is the average number of
    // page requests per poll.
    state.counters["requests_per_poll"] =
        static_cast<double>(site.http().requests - requestsBefore) /
        static_cast<double>(state.iterations());
    state.counters["rows_at_end"] = site.engine().history().rowCount();
}
BENCHMARK(sitePollWithNewDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The adapter's part alone: the game page and the record page read, nothing applied.
void pollParsingOnly(benchmark::State& state) {
    // `nextDraw` is never called here, so every iteration reads the same game and record pages and
    // the engine is left untouched.
    LoggedInSite site;
    SiteAdapter& adapter = *siteAdapterFor(kGameId);
    // The context is taken once from the session after login and reused on every call.
    const SiteContext context = site.engine().siteSession().context();
    for (auto _ : state) {
        PollResult poll = adapter.poll(site.http(), context);
        RecordResult record = adapter.betRecord(site.http(), context);
        // `newest` may be empty. Its issue is compared as text with the served newest issue.
        if (!poll.newest || poll.newest->issue != std::to_string(site.newestIssue())) {
            state.SkipWithError("the newest draw was not read");
            break;
        }
        benchmark::DoNotOptimize(record.record.issue);
    }
}
BENCHMARK(pollParsingOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The engine's part alone: appendDraw of a new issue on the same history.
void appendDrawOnly(benchmark::State& state) {
    LoggedInSite site;
    if (!loaded(site, state)) return;
    DrawHistory& history = site.engine().history();
    // This uses its own random source, seed 31, so the site's draw sequence is left as it is.
    Random random(31);
    for (auto _ : state) {
        // Each draw takes the issue after the current row 0, so the history keeps growing by one
        // issue per iteration.
        const Draw draw = randomDraw(random, history.issue(0) + 1);
        // `appendDraw` takes every field as text and returns false when the draw is not appended.
        if (!history.appendDraw(std::to_string(draw.issue), std::to_string(draw.d[0]),
                                std::to_string(draw.d[1]), std::to_string(draw.d[2]),
                                std::to_string(draw.sum()))) {
            state.SkipWithError("the draw was not appended");
            break;
        }
    }
}
BENCHMARK(appendDrawOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
