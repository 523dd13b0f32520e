#pragma once
// "盈利计算器": the days of compound percentage profit needed to reach a target balance.
// The table is computed on a worker, one calculation at a time.

#include "analysis/Calculators.h"

#include <QDialog>

#include <atomic>
#include <thread>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace brennix::gui {

class TextTableModel;

class ProfitCalculator : public QDialog {
    Q_OBJECT
  public:
    explicit ProfitCalculator(QWidget* parent = nullptr);
    ~ProfitCalculator() override;

    QLineEdit* balanceBox() const { return m_balance; }
    QLineEdit* percentBox() const { return m_percent; }
    QLineEdit* targetBox() const { return m_target; }
    const analysis::ProfitList& table() const { return m_table; }
    bool isCalculating() const { return m_calculating; }
    QString noteText() const;

  public Q_SLOTS:
    void calculate();  // "计算"; ignored while a calculation runs

  private:
    void showTable(analysis::ProfitTable table);

    QLineEdit* m_balance = nullptr;
    QLineEdit* m_percent = nullptr;
    QLineEdit* m_target = nullptr;
    QPushButton* m_button = nullptr;
    QLabel* m_note = nullptr;
    QTableView* m_view = nullptr;
    TextTableModel* m_model = nullptr;
    analysis::ProfitList m_table;
    bool m_calculating = false;
    std::thread m_worker;
};

}  // namespace brennix::gui
