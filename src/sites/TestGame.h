#pragma once
// The test game "qz28": its login needs no site and always succeeds, and its history is
// made up locally from random digits.

#include <string>

namespace brennix {

class Engine;
class Random;

inline constexpr const char* kTestGameBalance = "500000000";

// N = pages x 20 draws with issues 100000 + N - 1 down to 100000, collected as the history
// download collects them ("issue|digits|sum/", oldest first).
std::string makeTestHistory(Random& random, long long pages);

// The login: the balance is set and "登陆游戏成功等待下载数据..." logged (dark red).
void loginTestGame(Engine& engine);

// The history download: reads "download" of config.ini now, makes the draws, logs the end
// of the download and gives the collected text for loadHistory.
std::string downloadTestHistory(Engine& engine);

}  // namespace brennix
