#pragma once
// "领救济": the partner site's relief claim. The captcha picture is fetched when the window
// opens and on "刷新" (the typed text stays); "领取" sends the claim and shows the answer.
// The requests run on the host's workers; the window only shows what comes back.

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brennix::gui {

class ReliefWindow : public QDialog {
    Q_OBJECT
  public:
    struct Actions {
        // Fetches the picture; the callback gets its bytes on the window's thread.
        std::function<void(std::function<void(const std::string&)>)> fetchCaptcha;
        // Claims with the typed text; the callback gets the text to show.
        std::function<void(const std::string&, std::function<void(const std::string&)>)> claim;
        std::function<void(const std::string&)> showMessage;  // a box titled "提示"
    };
    ReliefWindow(Actions actions, QWidget* parent = nullptr);

    void refreshCaptcha();  // "刷新", and the window's opening
    void claim();           // "领取"

    QLineEdit* captchaBox() const { return m_captcha; }
    QLabel* picture() const { return m_picture; }
    int capturesShown() const { return m_shown; }

  private:
    void showPicture(const std::string& bytes);

    Actions m_actions;
    QLineEdit* m_captcha;
    QLabel* m_picture;
    QPushButton* m_claim;
    int m_shown = 0;  // pictures received
};

}  // namespace brennix::gui
