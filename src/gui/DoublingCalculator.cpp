/*
 * Runs a small non-modal "翻倍计算器" dialog with three input boxes, a start button and a report table.
 * "开始运算" reads all three boxes again and asks analysis::doublingTable for the rows, stores them in
 * m_table and has the table model refresh the view. Separately, each edit of the "次数" box is
 * checked against analysis::kDoublingWarnAbove and may raise a warning through m_notice.
 */
#include "DoublingCalculator.h"

#include "TextTableModel.h"
#include "core/Text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace brennix::gui {

DoublingCalculator::DoublingCalculator(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("翻倍计算器"));
    // Not modal, so the main window stays usable while the calculator is open.
    setModal(false);
    setFixedSize(400, 246);
    // The default notice is a message box owned by this dialog; setNotice can replace it, and
    // warnAboutRounds only ever goes through m_notice.
    m_notice = [this](const QString& title, const QString& text) {
        QMessageBox::information(this, title, text, QMessageBox::Ok);
    };

    auto* group = new QGroupBox(QStringLiteral("翻倍计算器"), this);
    m_initialStake = new QLineEdit(group);
    m_multiplier = new QLineEdit(group);
    m_rounds = new QLineEdit(group);
    auto* start = new QPushButton(QStringLiteral("开始运算"), group);
    connect(start, &QPushButton::clicked, this, &DoublingCalculator::calculate);
    // textEdited fires only for the user's own typing, not for setText, so a value filled in by
    // code never warns. Each keystroke that leaves the number above the limit warns again.
    connect(m_rounds, &QLineEdit::textEdited, this, &DoublingCalculator::warnAboutRounds);

    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("初始积分"), group), 0, 0);
    inputs->addWidget(m_initialStake, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("翻倍倍数"), group), 0, 2);
    inputs->addWidget(m_multiplier, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("次数"), group), 1, 0);
    inputs->addWidget(m_rounds, 1, 1);
    inputs->addWidget(start, 1, 2, 1, 2);

    // calculate fills m_table.rows and then calls refresh on this model, so the rows must be
    // stored before the refresh.
    m_model = new TextTableModel(m_table, this);
    m_view = new QTableView(group);
    setUpReportView(m_view, m_model);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(inputs);
    groupLayout->addWidget(m_view, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(group);
}

void DoublingCalculator::warnAboutRounds(const QString& text) {
    if (readNumber(text.toStdString()) > analysis::kDoublingWarnAbove)
        m_notice(QStringLiteral("哥们你疯了"), QStringLiteral("不可能翻这么多次吧！"));
}

// Nothing is cached: every press parses the current text of all three boxes, and the round count
// goes through readWhole rather than readNumber.
void DoublingCalculator::calculate() {
    m_table.rows = analysis::doublingTable(readNumber(m_initialStake->text().toStdString()),
                                           readNumber(m_multiplier->text().toStdString()),
                                           readWhole(m_rounds->text().toStdString()));
    m_model->refresh();
}

}  // namespace brennix::gui
