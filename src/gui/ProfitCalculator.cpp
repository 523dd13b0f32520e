/*
 * Computes the compound-profit table on a std::thread so the dialog stays responsive, then hands
 * the result back to the dialog's thread. calculate copies the three inputs, disables the button
 * and starts the worker. The worker posts showTable through a queued call, and showTable joins the
 * finished thread, fills the model and the note, and enables the button again. m_calculating and
 * the joins keep to one calculation, and one live thread object, at a time.
 */
#include "ProfitCalculator.h"

#include "TextTableModel.h"
#include "core/Text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace brennix::gui {
namespace {

// The window says up front where the day loop ends.
QString boundNote() {
    return QStringLiteral("目标无法达到（数量不再增长）或超过%1天时停止计算")
        .arg(analysis::kProfitDayLimit);
}

}  // namespace

ProfitCalculator::ProfitCalculator(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("盈利计算器"));
    setModal(false);
    setFixedSize(341, 324);

    m_balance = new QLineEdit(QStringLiteral("1000"), this);
    m_percent = new QLineEdit(QStringLiteral("10"), this);
    m_target = new QLineEdit(QStringLiteral("10000"), this);
    m_button = new QPushButton(QStringLiteral("计算"), this);
    connect(m_button, &QPushButton::clicked, this, &ProfitCalculator::calculate);

    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("基础数量："), this), 0, 0);
    inputs->addWidget(m_balance, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("赢利比例："), this), 1, 0);
    inputs->addWidget(m_percent, 1, 1);
    inputs->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);
    inputs->addWidget(new QLabel(QStringLiteral("目标数量："), this), 2, 0);
    inputs->addWidget(m_target, 2, 1);
    inputs->addWidget(m_button, 2, 2, 1, 2);
    inputs->setColumnStretch(1, 1);

    m_model = new TextTableModel(m_table, this);
    m_view = new QTableView(this);
    setUpReportView(m_view, m_model);

    m_note = new QLabel(boundNote(), this);
    m_note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(inputs);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_note);
}

ProfitCalculator::~ProfitCalculator() {
    if (m_worker.joinable()) m_worker.join();  // the table is bounded, so this is short
}

QString ProfitCalculator::noteText() const { return m_note->text(); }

void ProfitCalculator::calculate() {
    // A second click while the worker runs is dropped; the disabled button normally stops it as
    // well.
    if (m_calculating) return;
    m_calculating = true;
    m_button->setEnabled(false);
    // The model was given m_table, so clearing its rows and refreshing empties the view while the
    // new table is computed.
    m_table.rows.clear();
    m_model->refresh();
    // Assigning to a std::thread that is still joinable terminates the program, so any earlier
    // worker is joined first.
    if (m_worker.joinable()) m_worker.join();
    // The inputs are read here on the dialog's thread and captured by value, so the worker never
    // touches a widget.
    m_worker = std::thread([this, balance = m_balance->text().toStdString(),
                            percent = readNumber(m_percent->text().toStdString()),
                            target = readNumber(m_target->text().toStdString())] {
        analysis::ProfitTable table = analysis::profitTable(balance, percent, target);
        QMetaObject::invokeMethod(
            this, [this, table = std::move(table)]() mutable { showTable(std::move(table)); },
            Qt::QueuedConnection);
    });
}

void ProfitCalculator::showTable(analysis::ProfitTable table) {
    // The worker has already posted this call, so the join is short; it leaves m_worker unjoinable
    // before the next calculate assigns to it.
    if (m_worker.joinable()) m_worker.join();
    m_table.rows = std::move(table.rows);
    m_model->refresh();
    const std::string note = analysis::profitEndNote(table.end);
    m_note->setText(note.empty() ? boundNote() : QString::fromStdString(note));
    m_calculating = false;
    m_button->setEnabled(true);
}

}  // namespace brennix::gui
