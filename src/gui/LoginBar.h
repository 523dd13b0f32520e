#pragma once
// The login bar (group "分组框1"): game account, password, captcha box with the captcha
// picture (70 x 28 at start, a click asks for a new one) and "登陆", and the first
// "保存设置" button.

#include <QGroupBox>
#include <QLabel>

class QLineEdit;
class QPushButton;

namespace brennix::gui {

// The captcha picture; a click asks for a new captcha.
class CaptchaPicture : public QLabel {
    Q_OBJECT
  public:
    explicit CaptchaPicture(QWidget* parent = nullptr);
    // Shows the picture's bytes scaled to the label; bytes that are no picture show nothing.
    void showBytes(const std::string& bytes);
    bool hasPicture() const;

  Q_SIGNALS:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class LoginBar : public QGroupBox {
    Q_OBJECT
  public:
    explicit LoginBar(QWidget* parent = nullptr);

    QLineEdit* account() const { return m_account; }
    QLineEdit* password() const { return m_password; }
    QLineEdit* captcha() const { return m_captcha; }
    CaptchaPicture* picture() const { return m_picture; }
    QPushButton* loginButton() const { return m_login; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* waitingLabel() const { return m_waiting; }
    QPushButton* giveUpButton() const { return m_giveUp; }
    // While a login waits for the site: "正在登陆… N秒" and "放弃登陆" beside the button.
    void showWaiting(qint64 seconds);
    void hideWaiting();

  private:
    QLineEdit* m_account = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_captcha = nullptr;
    CaptchaPicture* m_picture = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_waiting = nullptr;
    QPushButton* m_giveUp = nullptr;
};

}  // namespace brennix::gui
