#include "sites/TestGame.h"

#include "core/Engine.h"
#include "core/Text.h"

#include <vector>

namespace brennix {

std::string makeTestHistory(Random& random, long long pages) {
    const long long count = pages > 0 ? pages * 20 : 0;
    random.reseed();
    // Draws are made from the newest issue down; every row goes in front of the text, so
    // the finished text lists the oldest draw first.
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (long long issue = 100000 + count - 1; issue >= 100000; --issue) {
        std::string digits;
        long long sum = 0;
        for (int i = 0; i < 3; ++i) {
            const long long d = random.between(0, 9);
            digits += static_cast<char>('0' + d);
            sum += d;
        }
        rows.push_back(std::to_string(issue) + "|" + digits + "|" + std::to_string(sum) + "/");
    }
    std::string collected;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) collected += *row;
    return collected;
}

void loginTestGame(Engine& engine) {
    engine.statusBar().setBalance(kTestGameBalance);
    engine.log().log("登陆游戏成功等待下载数据...", colour::kDarkRed);
}

std::string downloadTestHistory(Engine& engine) {
    const long long pages = readWhole(engine.readSettingNow("download"));
    std::string collected = makeTestHistory(engine.random(), pages);
    engine.log().log("数据获取完毕，想获取更多数据在设置中设置", colour::kBlack);
    return collected;
}

}  // namespace brennix
