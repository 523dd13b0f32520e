#pragma once
// "翻倍计算器": tabulates a stake multiplied after every lost draw.

#include "analysis/Calculators.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QTableView;

namespace brennix::gui {

class TextTableModel;

class DoublingCalculator : public QDialog {
    Q_OBJECT
  public:
    explicit DoublingCalculator(QWidget* parent = nullptr);

    // How the "次数" warning is shown; a message box unless replaced (tests).
    using Notice = std::function<void(const QString& title, const QString& text)>;
    void setNotice(Notice notice) { m_notice = std::move(notice); }

    QLineEdit* initialStakeBox() const { return m_initialStake; }
    QLineEdit* multiplierBox() const { return m_multiplier; }
    QLineEdit* roundsBox() const { return m_rounds; }
    const analysis::DoublingList& table() const { return m_table; }

  public Q_SLOTS:
    void calculate();  // "开始运算"

  private:
    void warnAboutRounds(const QString& text);

    QLineEdit* m_initialStake = nullptr;
    QLineEdit* m_multiplier = nullptr;
    QLineEdit* m_rounds = nullptr;
    QTableView* m_view = nullptr;
    TextTableModel* m_model = nullptr;
    analysis::DoublingList m_table;
    Notice m_notice;
};

}  // namespace brennix::gui
