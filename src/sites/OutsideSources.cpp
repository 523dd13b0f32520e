/*
 * Builds the outside services' base URLs from settings and reads their two answers. The remainder
 * prediction takes two requests, and its text is cut by markers into an issue and three chances.
 * The time page's six fields are joined into one date text for the network clock. Every cut goes
 * through one PageCursor per text, so each marker is searched only after the previous cut and the
 * cuts must stay in page order.
 */
#include "sites/OutsideSources.h"

#include "core/Text.h"
#include "sites/SiteText.h"

namespace brennix {

std::string outsideBase(std::string_view address) {
    std::string base = trimmed(address);
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) return {};
    const std::string lower = [&] {
        std::string text = base.substr(0, 8);
        for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return text;
    }();
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
        base.insert(0, "http://");
    return base;
}

RemainderPrediction fetchRemainderPrediction(Http& http, const std::string& base,
                                             const RemainderCodes& codes) {
    // The first page's answer is discarded; only the second request's body and error reach the
    // prediction.
    http.request(base + "/xy28yc.aspx?T=" + codes.t + "&YTC=" + codes.ytc, HttpMethod::Get);
    HttpResponse answer = http.request(base + "/action/Handler.ashx?cmd=getyc&t=" + codes.t +
                                           "&ytc=" + codes.ytc + "&_=" + timestampText(false),
                                       HttpMethod::Get);
    RemainderPrediction prediction = parseRemainderPrediction(pageText(answer.body));
    prediction.error = answer.error;
    return prediction;
}

RemainderPrediction parseRemainderPrediction(const std::string& text) {
    PageCursor page(text);
    RemainderPrediction p;
    p.issue = std::string(page.between("id\":\"", "\""));
    // "1:" and "2:" are found only after the "%" that ends p0, so they cannot match inside the
    // issue or p0's text.
    p.p0 = std::string(page.between("\":\"0:", "%"));
    p.p1 = std::string(page.between("1:", "%"));
    p.p2 = std::string(page.between("2:", "%"));
    return p;
}

int remainderChoice(const RemainderPrediction& prediction) {
    const double p0 = readNumber(prediction.p0);
    const double p1 = readNumber(prediction.p1);
    const double p2 = readNumber(prediction.p2);
    // The comparisons are strict, so chances 40, 40, 20 give -1, and so do three equal chances.
    if (p0 > p1 && p0 > p2) return 0;
    if (p1 > p0 && p1 > p2) return 1;
    if (p2 > p0 && p2 > p1) return 2;
    return -1;
}

std::string readNetworkTime(Http& http, const std::string& base) {
    return parseNetworkTime(pageText(http.request(base + "/time15.asp", HttpMethod::Get).body));
}

std::string parseNetworkTime(const std::string& text) {
    PageCursor page(text);
    std::string field[6];
    const char* names[6] = {"nyear=", "nmonth=", "nday=", "nhrs=", "nmin=", "nsec="};
    // The six names are read in order, each after the previous ";", giving a text such as
    // "2016-7-3 9:5:7" for NetworkClock::set to parse.
    for (int i = 0; i < 6; ++i) field[i] = std::string(page.between(names[i], ";"));
    return field[0] + "-" + field[1] + "-" + field[2] + " " + field[3] + ":" + field[4] + ":" +
           field[5];
}

}  // namespace brennix
