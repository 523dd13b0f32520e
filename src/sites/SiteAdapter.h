#pragma once
// One adapter per game site: the seven operations the program needs from a site, each
// taking the request function and plain inputs and giving plain parsed values. They run on
// workers with copies of their inputs; the engine's thread applies what they give.

#include "betting/BetSources.h"
#include "sites/Http.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brennix {

// The plain values of the selected game that every request reads (copied to workers).
struct SiteContext {
    std::string gameId;
    std::string gameCode;
    std::string host;         // SiteHost from sever.ini: host[:port], no scheme, no "/"
    std::string pcRoundId;    // PC蛋蛋's open round, from its last poll
    std::string pcRoundTime;  // PC蛋蛋's round time, "%3A" already written
    int networkYear = 0;      // the network clock's year (PcRoundTime)
    std::string pageState;    // PC蛋蛋's fixed result-page state as the page writes it (a setting,
                              // empty by default); the adapter encodes it for the form
    int variant() const;      // 28, 16 or 10 from the GameId
    std::string url(const std::string& path) const { return "http://" + host + path; }
    std::string httpsUrl(const std::string& path) const { return "https://" + host + path; }
};

struct LoginInput {
    std::string account;   // UTF-8, as typed
    std::string password;  // UTF-8, as typed; never logged
    std::string captcha;
};

struct LoginResult {
    enum class Outcome { Success, Failure, Alert };
    Outcome outcome = Outcome::Failure;
    std::string userId;  // status bar part 1 on success
    std::string alert;   // the site's alert text (Outcome::Alert)
    std::string error;   // the last failed request, for a log line (never a secret)
};

// One draw as a page shows it. For the "10" game the digits are empty and `sum` holds
// the result.
struct SiteDraw {
    std::string issue, d1, d2, d3, sum;
    // "issue|digits|sum/" as the history hand-over takes it.
    std::string handOver() const { return issue + "|" + d1 + d2 + d3 + "|" + sum + "/"; }
};

struct HistoryPage {
    std::vector<SiteDraw> draws;  // newest first, as the page lists them
    bool stop = false;            // the site refused the session: read no further page
    std::string stopMessage;      // logged in colour 128 when stop is set
    std::string error;            // the request failed (page still counted)
};

struct PollResult {
    std::string balance;           // commas removed
    bool balanceRead = false;      // the balance check passed (the poll goes on)
    std::optional<SiteDraw> newest;
    std::string pcRoundId, pcRoundTime;  // PC蛋蛋 only; empty keeps the old values
    std::string error;
};

struct CountdownResult {
    std::string seconds;  // the number cut from the page ("" when the marker is missing)
    std::string error;
};

struct SubmitResult {
    bool requestMade = false;  // false: the bet was not sent (no connection, refused)
    std::string message;       // a line the site answered (PC蛋蛋), logged blue
    std::string error;
    // The site's answer came; false with requestMade: sent, but whether the site took the
    // bet only its record page can tell.
    bool answered = true;
};

struct RecordResult {
    BetRecord record;             // the newest row (rows.front()), empty without one
    std::string error;
    std::vector<BetRecord> rows;  // every row of the page, newest first
    // The page is the record list: at least one row (its markers, an issue and a bet) was
    // read. A failed page or one without a row says nothing about the bets.
    bool listed = false;
    // Adds a row read from the page (the first one is also `record`).
    void add(BetRecord row) {
        if (rows.empty()) record = row;
        rows.push_back(std::move(row));
    }
};

class SiteAdapter {
  public:
    virtual ~SiteAdapter() = default;
    virtual LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) = 0;
    // Page n = 1, 2, ...
    virtual HistoryPage historyPage(Http& http, const SiteContext& site, int page) = 0;
    virtual PollResult poll(Http& http, const SiteContext& site) = 0;
    virtual CountdownResult countdown(Http& http, const SiteContext& site) = 0;
    // `slip` holds the boxes as typed and the stakes cut to whole numbers.
    virtual SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) = 0;
    virtual RecordResult betRecord(Http& http, const SiteContext& site) = 0;
};

// The adapter for a GameId by the game menu's tests (nullptr for the test game and
// unknown ids). Adapters hold no state; the returned one lives for the whole run.
SiteAdapter* siteAdapterFor(const std::string& gameId);

}  // namespace brennix
