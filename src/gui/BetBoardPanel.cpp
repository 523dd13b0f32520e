/*
 * Builds the betting group: a grid of stake line edits over a BetBoard, a total and expected-value
 * row, and a grid of quick-select buttons that forward to BoardButtons. Edits flow from the line
 * edits into the board, and the board's signals flow back to refresh single boxes, the total and
 * the expected value. A left click into a box toggles it through the board. The subscriptions are
 * kept for the panel's lifetime so the board callbacks reach this panel.
 */
#include "BetBoardPanel.h"

#include "betting/BetJournal.h"

#include "board/BetBoard.h"
#include "board/BoardButtons.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace brennix::gui {
namespace {

constexpr int kBoxColumns = 4;     // boxes per row
constexpr int kButtonColumns = 8;  // buttons per row

}  // namespace

BetBoardPanel::BetBoardPanel(BetBoard& board, BoardButtons& buttons, QWidget* parent)
    : QGroupBox(QStringLiteral("投注"), parent), m_board(board), m_buttons(buttons) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildBoxes());
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("投注数量:")));
    m_total = new QLabel(QStringLiteral("0"));
    m_total->setObjectName(QStringLiteral("投注数量"));
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    totalRow->addWidget(m_total);
    totalRow->addSpacing(12);
    totalRow->addWidget(new QLabel(QStringLiteral("期望盈亏:")));
    m_ev = new QLabel(QStringLiteral("0.00"));
    m_ev->setObjectName(QStringLiteral("期望盈亏"));
    m_ev->setToolTip(QStringLiteral("按标准比例开奖，这一注平均每局的盈亏"));
    totalRow->addWidget(m_ev);
    totalRow->addStretch();
    layout->addLayout(totalRow);
    layout->addWidget(buildButtons());
    m_templateArea = new QVBoxLayout;
    layout->addLayout(m_templateArea);
    layout->addStretch();

    // A change in any box also refreshes the expected value, since the value depends on the whole
    // board.
    m_subscriptions.push_back(m_board.boxChanged.connect([this](int n) {
        showBox(n);
        showExpectedValue();
    }));
    m_subscriptions.push_back(m_board.totalChanged.connect(
        [this](const std::string& total) { m_total->setText(QString::fromStdString(total)); }));
    // Fills every box and the total from the board's current state, because the signals only
    // report later changes.
    for (int n = 0; n < BetBoard::kBoxes; ++n) showBox(n);
    m_total->setText(QString::fromStdString(m_board.totalText()));
}

// Refreshes at once so the label is right before the next box change; without a source the label
// keeps its text.
void BetBoardPanel::setExpectedValueSource(std::function<double()> source) {
    m_evSource = std::move(source);
    showExpectedValue();
}

void BetBoardPanel::showExpectedValue() {
    if (m_evSource) m_ev->setText(QString::fromStdString(evText(m_evSource())));
}

QWidget* BetBoardPanel::buildBoxes() {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Boxes run down the columns: with 28 boxes, rows is (28 + 3) / 4 = 7, so box 9 lands in row 2
    // and column 1, which uses grid columns 2 and 3 for caption and edit.
    const int rows = (BetBoard::kBoxes + kBoxColumns - 1) / kBoxColumns;
    for (int n = 0; n < BetBoard::kBoxes; ++n) {
        const int row = n % rows;
        const int column = n / rows;
        auto* caption = new QLabel(QStringLiteral("%1、").arg(n));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("号码%1").arg(n));
        edit->setFixedWidth(72);
        edit->installEventFilter(this);
        // textEdited fires only on user typing, not on setText, so writing the board's text back
        // in showBox does not loop.
        connect(edit, &QLineEdit::textEdited, this, [this, n](const QString& text) {
            m_board.setBoxText(n, text.toStdString());
            showBox(n);  // "0" empties the box even when the board saw no change
        });
        grid->addWidget(caption, row, column * 2);
        grid->addWidget(edit, row, column * 2 + 1);
        m_boxes[static_cast<std::size_t>(n)] = edit;
        m_captions[static_cast<std::size_t>(n)] = caption;
    }
    return area;
}

QWidget* BetBoardPanel::buildButtons() {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    int index = 0;
    for (const std::string& text : BoardButtons::captions()) {
        const QString caption = QString::fromStdString(text);
        auto* button = new QPushButton(caption);
        button->setObjectName(QStringLiteral("按钮") + caption);
        button->setMinimumWidth(40);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this, caption] { press(caption); });
        // The custom factor button gets a line edit beside it and takes two grid cells.
        if (text == "×自定义倍数") {
            // The factor box sits beside its button.
            m_customFactor = new QLineEdit;
            m_customFactor->setObjectName(QStringLiteral("自定义倍数"));
            m_customFactor->setFixedWidth(44);
            auto* pair = new QHBoxLayout;
            pair->setSpacing(2);
            pair->addWidget(button);
            pair->addWidget(m_customFactor);
            // For example, with 8 columns an index of 7 moves to 8, the pair takes row 1 columns 0
            // and 1, and the next button starts at index 10.
            if (index % kButtonColumns == kButtonColumns - 1) ++index;  // keep the pair whole
            grid->addLayout(pair, index / kButtonColumns, index % kButtonColumns, 1, 2);
            index += 2;
            continue;
        }
        grid->addWidget(button, index / kButtonColumns, index % kButtonColumns);
        ++index;
    }
    return area;
}

// Sends the custom factor text with every press, or an empty string when there is no factor box;
// the result is whatever BoardButtons::press returns.
bool BetBoardPanel::press(const QString& caption) {
    const std::string factor = m_customFactor ? m_customFactor->text().toStdString() : "";
    return m_buttons.press(caption.toStdString(), factor);
}

void BetBoardPanel::showBox(int n) {
    QLineEdit* edit = box(n);
    const QString text = QString::fromStdString(m_board.boxText(n));
    // Writes only on a difference, so the cursor is not reset while the text already matches.
    if (edit->text() != text) edit->setText(text);
}

// Hides a box's caption together with the box, as the board decides per box.
void BetBoardPanel::showVariantBoxes() {
    for (int n = 0; n < BetBoard::kBoxes; ++n) {
        const bool visible = m_board.isVisible(n);
        m_boxes[static_cast<std::size_t>(n)]->setVisible(visible);
        m_captions[static_cast<std::size_t>(n)]->setVisible(visible);
    }
}

// A left click into a box toggles it (empty: its standard amount; otherwise empty).
bool BetBoardPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only a left button press on one of the stake boxes toggles a box; other watched objects and
    // events are passed on unchanged.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int n = 0; n < BetBoard::kBoxes; ++n) {
            if (m_boxes[static_cast<std::size_t>(n)] == watched) {
                m_board.toggleBox(n);
                break;
            }
        }
    }
    // The base filter's answer is returned, so the press still reaches the line edit.
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace brennix::gui
