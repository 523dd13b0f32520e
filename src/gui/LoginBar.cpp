/*
 * Builds the login row and the clickable captcha picture. The captcha picture shows raw image
 * bytes and turns a left click into clicked(). LoginBar places its widgets in one horizontal row
 * and exposes them through getters, so the main window can connect them. showWaiting and
 * hideWaiting switch the progress label and the "放弃登陆" button.
 */
#include "LoginBar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace brennix::gui {

CaptchaPicture::CaptchaPicture(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("验证码图片"));
    setFixedSize(70, 28);
    setFrameShape(QFrame::Box);
    // With scaled contents, any captcha image is stretched to the fixed 70 x 28 box whatever its
    // own size.
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("看不清?点击刷新验证码"));
}

// Empty bytes or bytes that fail to decode clear the label, so an old captcha never stays on
// screen, and hasPicture then reports false.
void CaptchaPicture::showBytes(const std::string& bytes) {
    QPixmap picture;
    if (bytes.empty() || !picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                               static_cast<uint>(bytes.size()))) {
        clear();
        return;
    }
    setPixmap(picture);
}

bool CaptchaPicture::hasPicture() const { return !pixmap().isNull(); }

// Only the left button asks for a new captcha. The base handler still runs for every press.
void CaptchaPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Q_EMIT clicked();
    QLabel::mousePressEvent(event);
}

// The widgets are created without a parent, and addWidget reparents them into this group box.
LoginBar::LoginBar(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("分组框1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    m_account = new QLineEdit;
    m_account->setObjectName(QStringLiteral("游戏帐号"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("密码"));
    m_password->setEchoMode(QLineEdit::Password);
    m_captcha = new QLineEdit;
    m_captcha->setObjectName(QStringLiteral("验证码"));
    m_captcha->setMaximumWidth(80);
    m_picture = new CaptchaPicture;
    m_login = new QPushButton(QStringLiteral("登陆"));
    m_login->setObjectName(QStringLiteral("登陆"));
    m_save = new QPushButton(QStringLiteral("保存设置"));
    m_save->setObjectName(QStringLiteral("保存设置1"));
    row->addWidget(new QLabel(QStringLiteral("游戏帐号:")));
    row->addWidget(m_account);
    row->addWidget(new QLabel(QStringLiteral("密码:")));
    row->addWidget(m_password);
    row->addWidget(new QLabel(QStringLiteral("验证码:")));
    row->addWidget(m_captcha);
    row->addWidget(m_picture);
    row->addWidget(m_login);
    m_waiting = new QLabel;
    m_waiting->setObjectName(QStringLiteral("登陆进度"));
    m_giveUp = new QPushButton(QStringLiteral("放弃登陆"));
    m_giveUp->setObjectName(QStringLiteral("放弃登陆"));
    row->addWidget(m_waiting);
    row->addWidget(m_giveUp);
    // The waiting label and "放弃登陆" keep their place in the row between "登陆" and the stretch, but
    // start hidden until showWaiting.
    hideWaiting();
    // The stretch pushes "保存设置" to the right end of the row.
    row->addStretch();
    row->addWidget(m_save);
}

// For example, showWaiting(12) shows "正在登陆… 12秒". Each call rewrites the text, so the caller
// refreshes it once per elapsed second.
void LoginBar::showWaiting(qint64 seconds) {
    m_waiting->setText(QStringLiteral("正在登陆… %1秒").arg(seconds));
    m_waiting->show();
    m_giveUp->show();
}

void LoginBar::hideWaiting() {
    m_waiting->hide();
    m_giveUp->hide();
}

}  // namespace brennix::gui
