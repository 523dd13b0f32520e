#pragma once
// The group "投注": the 28 stake boxes "号码0" .. "号码27" with their captions "n、", the
// total "投注数量", every quick-select and action button, and room for the template
// controls.

#include "core/Signal.h"

#include <QGroupBox>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace brennix {
class BetBoard;
class BoardButtons;
}  // namespace brennix

namespace brennix::gui {

class BetBoardPanel : public QGroupBox {
    Q_OBJECT
  public:
    BetBoardPanel(BetBoard& board, BoardButtons& buttons, QWidget* parent = nullptr);

    QLineEdit* box(int n) const { return m_boxes.at(static_cast<std::size_t>(n)); }
    QLabel* total() const { return m_total; }
    // "期望盈亏" beside the total: what the board as it stands wins or loses on average.
    void setExpectedValueSource(std::function<double()> source);
    QLabel* expectedValue() const { return m_ev; }
    QLineEdit* customFactor() const { return m_customFactor; }
    // Presses the button with this caption, as a click would.
    bool press(const QString& caption);
    // Shows the boxes of the selected game's results only.
    void showVariantBoxes();
    QVBoxLayout* templateArea() const { return m_templateArea; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildBoxes();
    QWidget* buildButtons();
    void showBox(int n);
    void showExpectedValue();

    BetBoard& m_board;
    BoardButtons& m_buttons;
    std::array<QLineEdit*, 28> m_boxes{};
    std::array<QLabel*, 28> m_captions{};
    QLabel* m_total = nullptr;
    QLabel* m_ev = nullptr;
    std::function<double()> m_evSource;
    QLineEdit* m_customFactor = nullptr;
    QVBoxLayout* m_templateArea = nullptr;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace brennix::gui
