// Qt's own texts (standard buttons, the context menu of text fields) come in Chinese once the
// system's Qt translations are installed, as all three programs do at start.

#include "platform/QtChinese.h"
#include "support/QtTestMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

class QtChineseTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void standardButtonsSpeakChinese();
};

void QtChineseTest::standardButtonsSpeakChinese() {
    const auto texts = [] {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Yes | QDialogButtonBox::No);
        QStringList out;
        for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Yes,
                           QDialogButtonBox::No})
            out << box.button(which)->text().remove(QLatin1Char('&'));
        return out;
    };
    QCOMPARE(texts().at(1), QStringLiteral("Cancel"));
    QVERIFY(brennix::platform::installQtChinese(*qApp));
    const QStringList chinese = texts();
    QCOMPARE(chinese.at(0), QStringLiteral("确定"));
    QCOMPARE(chinese.at(1), QStringLiteral("取消"));
    QVERIFY(chinese.at(2).startsWith(QStringLiteral("是")));
    QVERIFY(chinese.at(3).startsWith(QStringLiteral("否")));
}

BRENNIX_QTEST_MAIN(QtChineseTest)
#include "QtChineseTest.moc"
