#pragma once
// BRENNIX_SCREENSHOTS=<folder>: the pictures of the README. The window is pictured before the
// login, then the test game plays a few rounds with automatic betting on a simulated clock
// (one second per countdown tick, as the timer would), so the pages show a running
// countdown, settled bets with their columns and scored scripts.

#include <QString>

namespace brennix::gui {

class MainWindow;

// Saves login.png and one picture per page into the folder.
void takeScreenshots(MainWindow& window, const QString& folder);

}  // namespace brennix::gui
