/*
 * Builds the relief-claim dialog as one row of captcha box, picture, "领取" and "刷新", and leaves all
 * network work to the Actions callbacks. Each callback captures a QPointer to the window, so an
 * answer that arrives after the dialog is gone is dropped instead of touching deleted widgets.
 */
#include "ReliefWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace brennix::gui {

ReliefWindow::ReliefWindow(Actions actions, QWidget* parent)
    : QDialog(parent), m_actions(std::move(actions)) {
    setWindowTitle(QStringLiteral("领救济"));
    setObjectName(QStringLiteral("领救济"));
    setFixedSize(322, 73);
    auto* row = new QHBoxLayout(this);
    m_captcha = new QLineEdit;
    m_captcha->setObjectName(QStringLiteral("验证码"));
    m_captcha->setFixedSize(40, 28);
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("验证码图片"));
    m_picture->setFixedSize(60, 28);
    m_picture->setScaledContents(true);
    m_claim = new QPushButton(QStringLiteral("领取"));
    auto* refresh = new QPushButton(QStringLiteral("刷新"));
    row->addWidget(m_captcha);
    row->addWidget(m_picture);
    row->addWidget(m_claim);
    row->addWidget(refresh);
    connect(m_claim, &QPushButton::clicked, this, &ReliefWindow::claim);
    connect(refresh, &QPushButton::clicked, this, &ReliefWindow::refreshCaptcha);
    // The first picture is requested during construction, so the dialog opens with a captcha
    // already on its way.
    refreshCaptcha();
}

void ReliefWindow::refreshCaptcha() {
    // With no fetch action set, refreshing does nothing and the picture stays empty.
    if (!m_actions.fetchCaptcha) return;
    QPointer<ReliefWindow> self(this);
    m_actions.fetchCaptcha([self](const std::string& bytes) {
        if (self) self->showPicture(bytes);
    });
}

void ReliefWindow::showPicture(const std::string& bytes) {
    QPixmap pixmap;
    pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                        static_cast<uint>(bytes.size()));
    m_picture->setPixmap(pixmap);
    // Counted even when loadFromData fails and the pixmap is null, so the count is of answers
    // received, not of pictures decoded.
    ++m_shown;
}

void ReliefWindow::claim() {
    if (!m_actions.claim) return;
    m_claim->setEnabled(false);  // one claim at a time
    QPointer<ReliefWindow> self(this);
    // Copied out of the window so the answer can still be shown after the window is destroyed.
    auto show = m_actions.showMessage;
    m_actions.claim(m_captcha->text().toStdString(), [self, show](const std::string& text) {
        // The button is enabled again only when the answer comes back.
        if (self) self->m_claim->setEnabled(true);
        if (show) show(text);
    });
}

}  // namespace brennix::gui
