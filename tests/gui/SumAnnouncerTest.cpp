// The spoken result: which clips, in which order, with which pauses.

#include "SumAnnouncer.h"
#include "support/QtTestMain.h"

#include <QTest>

using namespace brennix::gui;

class SumAnnouncerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Sums 0, 10 and 20 are one clip. Sums 11 to 19 say 10, pause 600 ms, then say the units. Sums
    // 21 to 27 say 20, pause 900 ms, then say the units. A sum of 28 gives no clips.
    void sequences_data() {
        QTest::addColumn<int>("sum");
        QTest::addColumn<QList<int>>("clips");  // numeral, pause before, numeral, ...
        QTest::newRow("0") << 0 << QList<int>{0};
        QTest::newRow("10") << 10 << QList<int>{10};
        QTest::newRow("11") << 11 << QList<int>{10, 600, 1};
        QTest::newRow("15") << 15 << QList<int>{10, 600, 5};
        QTest::newRow("19") << 19 << QList<int>{10, 600, 9};
        QTest::newRow("20") << 20 << QList<int>{20};
        QTest::newRow("21") << 21 << QList<int>{20, 900, 1};
        QTest::newRow("27") << 27 << QList<int>{20, 900, 7};
        QTest::newRow("out of range") << 28 << QList<int>{};
    }
    void sequences() {
        QFETCH(int, sum);
        QFETCH(QList<int>, clips);
        QList<int> spoken;
        // The first clip's pause is left out, so 21 flattens to {20, 900, 1}.
        for (const SpokenClip& clip : spokenSequence(sum)) {
            if (!spoken.isEmpty()) spoken << clip.pauseBeforeMs;
            spoken << clip.numeral;
        }
        QCOMPARE(spoken, clips);
    }
    // The second clip waits on a timer (the window keeps running), after the first clip's
    // length and the pause.
    void pauseIsATimer() {
        // announceSum(25) plays 20 at once and holds 5 behind a delay longer than 900 ms. endPause
        // plays the 5 and sets pendingDelayMs to -1, which means nothing is waiting. A one-clip
        // sum like 7 plays at once with nothing pending.
        SumAnnouncer announcer;
        announcer.announceSum(25);
        QCOMPARE(announcer.playedNumerals(), std::vector<int>{20});
        QVERIFY(announcer.pendingDelayMs() > 900);
        announcer.endPause();
        QCOMPARE(announcer.playedNumerals(), (std::vector<int>{20, 5}));
        QCOMPARE(announcer.pendingDelayMs(), -1);
        announcer.announceSum(7);
        QCOMPARE(announcer.playedNumerals().back(), 7);
        QCOMPARE(announcer.pendingDelayMs(), -1);
    }
};

BRENNIX_QTEST_MAIN(SumAnnouncerTest)
#include "SumAnnouncerTest.moc"
