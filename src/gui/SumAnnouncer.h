#pragma once
// The spoken result: recorded numerals for 0 .. 10 and 20, joined with a pause for the
// other sums. Pauses are timers, so the window keeps handling events.

#include <QObject>
#include <QTimer>

#include <map>
#include <vector>

class QSoundEffect;

namespace brennix::gui {

struct SpokenClip {
    int pauseBeforeMs;  // after the previous clip has finished
    int numeral;        // 0 .. 10 or 20
};

// 0..10: that clip; 11..19: ten, 600 ms, units; 20: twenty; 21..27: twenty, 900 ms, units.
std::vector<SpokenClip> spokenSequence(int sum);

class SumAnnouncer : public QObject {
    Q_OBJECT
  public:
    explicit SumAnnouncer(QObject* parent = nullptr);
    void announceSum(int sum);
    // The numerals started so far, and the wait before the next clip (-1: none waits).
    std::vector<int> playedNumerals() const { return m_played; }
    int pendingDelayMs() const { return m_timer.isActive() ? m_timer.interval() : -1; }
    // Ends the pause at once (the timer's own end does the same).
    void endPause() {
        m_timer.stop();
        playNext();
    }

  private:
    void playNext();
    QSoundEffect* effectFor(int numeral);
    static int clipLengthMs(int numeral);

    std::vector<SpokenClip> m_pending;
    std::vector<int> m_played;
    std::map<int, QSoundEffect*> m_effects;
    QTimer m_timer;
};

}  // namespace brennix::gui
