#pragma once
// What the 得胜, 豆玩 and 聚享游 fakes share beyond FakeForm.h: the login session (a cookie
// that may serve a whole domain), the bet forms read back and kept, and the rows of a result
// page.

#include "core/Text.h"
#include "fakesites/FakeForm.h"

#include <array>
#include <httplib.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace brennix::test {

// The login sessions of one fake: a login sets a fresh cookie, later pages are the user's
// only with it.
class CookieSessions {
  public:
    explicit CookieSessions(std::string cookieName) : m_name(std::move(cookieName)) {}
    // Opens a session and sets its cookie on the response; a `domain` shares it with the
    // other hosts of that domain.
    void open(httplib::Response& res, const std::string& domain = {}) {
        std::string token = newSessionToken(0);
        {
            std::lock_guard lock(m_mutex);
            m_tokens.push_back(token);
        }
        res.set_header("Set-Cookie", m_name + "=" + token + "; path=/; HttpOnly" +
                                         (domain.empty() ? "" : "; Domain=" + domain));
    }
    bool loggedIn(const httplib::Request& req) const {
        std::lock_guard lock(m_mutex);
        for (const auto& token : m_tokens)
            if (hasCookie(req, m_name, token)) return true;
        return false;
    }
    // Ends every session, as a site does after a time or a login elsewhere.
    void endAll() {
        std::lock_guard lock(m_mutex);
        m_tokens.clear();
    }

  private:
    std::string m_name;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_tokens;
};

// A bet form as the fake read it back.
struct ReceivedBet {
    std::string issue;
    std::vector<std::string> items;  // the amounts in the form's order, as sent
    std::string total;
    Stakes stakes{};  // by result, read as whole coins
    bool accepted = false;
};

// The bet forms a fake read back, in order: its server thread adds, the test reads.
class ReceivedBets {
  public:
    void add(const ReceivedBet& bet) {
        std::lock_guard lock(m_mutex);
        m_bets.push_back(bet);
    }
    std::vector<ReceivedBet> all() const {
        std::lock_guard lock(m_mutex);
        return m_bets;
    }

  private:
    mutable std::mutex m_mutex;
    std::vector<ReceivedBet> m_bets;
};

// The savepress form of 得胜 and 豆玩: "press" holds the amounts of results
// first..first+count-1, each followed by ","; "total" their sum.
inline ReceivedBet readPressForm(const FormFields& form, int first, int count) {
    ReceivedBet bet;
    bet.issue = form.value("no");
    bet.total = form.value("total");
    const std::string press = form.value("press");
    for (std::size_t start = 0; start < press.size();) {
        std::size_t comma = press.find(',', start);
        if (comma == std::string::npos) comma = press.size();
        bet.items.push_back(press.substr(start, comma - start));
        start = comma + 1;
    }
    if (static_cast<int>(bet.items.size()) != count) return bet;
    for (int i = 0; i < count && first + i < 28; ++i)
        bet.stakes[static_cast<std::size_t>(first + i)] =
            readWhole(bet.items[static_cast<std::size_t>(i)]);
    return bet;
}

// The rows of page `n` (1-based) of a list shown `perPage` rows a page.
template <class T>
std::vector<T> pageRows(const std::vector<T>& all, int n, int perPage) {
    std::vector<T> rows;
    if (n < 1) return rows;
    const std::size_t first = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(perPage);
    for (std::size_t i = first; i < all.size() && i < first + static_cast<std::size_t>(perPage);
         ++i)
        rows.push_back(all[i]);
    return rows;
}

}  // namespace brennix::test
