// The backtest window and the history's CSV export.

#include "BacktestWindow.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "core/CsvExport.h"

#include <fstream>

namespace brennix::gui {

void MainWindow::openBacktestWindow() {
    auto* window = new BacktestWindow(*m_engine, this);
    window->setSaveNameSource([this] {
        return QString::fromStdString(
            m_prompter->saveFile("导出CSV", "回测.csv", "CSV (*.csv)"));
    });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

// The history with its bet columns, as a spreadsheet opens it.
void MainWindow::exportHistoryCsv() {
    const std::string name = m_prompter->saveFile("导出CSV", "开奖历史.csv", "CSV (*.csv)");
    if (name.empty()) return;
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << kUtf8Bom << tableCsv(m_engine->history());
    if (!out.flush()) m_prompter->inform("提示", "无法写入文件：" + name);
}

}  // namespace brennix::gui
