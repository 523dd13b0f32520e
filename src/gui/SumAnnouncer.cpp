#include "SumAnnouncer.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

// The clips are compiled into the static library; its resources need registering.
static void registerSoundResources() { Q_INIT_RESOURCE(sounds); }

namespace brennix::gui {
namespace {

QString clipPath(int numeral) { return QStringLiteral(":/sounds/n%1.wav").arg(numeral); }

}  // namespace

std::vector<SpokenClip> spokenSequence(int sum) {
    if (sum < 0 || sum > 27) return {};
    if (sum <= 10 || sum == 20) return {{0, sum}};
    if (sum < 20) return {{0, 10}, {600, sum - 10}};
    return {{0, 20}, {900, sum - 20}};
}

SumAnnouncer::SumAnnouncer(QObject* parent) : QObject(parent) {
    registerSoundResources();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SumAnnouncer::playNext);
}

void SumAnnouncer::announceSum(int sum) {
    m_pending = spokenSequence(sum);
    m_timer.stop();
    playNext();
}

// The length of a 16-bit mono 22050 Hz clip from its size, so the next clip can follow it
// whether or not a sound device plays it.
int SumAnnouncer::clipLengthMs(int numeral) {
    QFile file(clipPath(numeral));
    const qint64 dataBytes = file.size() > 44 ? file.size() - 44 : 0;
    return static_cast<int>(dataBytes * 1000 / (22050 * 2));
}

QSoundEffect* SumAnnouncer::effectFor(int numeral) {
    auto& effect = m_effects[numeral];
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc") + clipPath(numeral)));
    }
    return effect;
}

void SumAnnouncer::playNext() {
    if (m_pending.empty()) return;
    const SpokenClip clip = m_pending.front();
    m_pending.erase(m_pending.begin());
    effectFor(clip.numeral)->play();
    m_played.push_back(clip.numeral);
    if (!m_pending.empty())
        m_timer.start(clipLengthMs(clip.numeral) + m_pending.front().pauseBeforeMs);
}

}  // namespace brennix::gui
