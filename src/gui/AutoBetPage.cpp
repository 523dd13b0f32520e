/*
 * Builds the automatic-betting controls and keeps the engine's Settings in step with them. Each
 * control gets an object name that box() and check() later use to find it. Every edit, toggle or
 * loss-percent change runs pushToEngine, which copies all controls into the settings through
 * collectSettings unless showSettings is filling them. The three stake boxes are handled apart:
 * their edits go through the Settings setters and all three boxes are rewritten from the result,
 * with a flag stopping that rewrite from re-entering. The lists and scripts columns are left empty
 * for other parts to fill.
 */
#include "AutoBetPage.h"

#include "engine/Engine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brennix::gui {
namespace {

// Boxes of section "setting" by object name.
constexpr const char* kStakeAmount = "投注数量";
constexpr const char* kStakeRatio = "投注比列";
constexpr const char* kReserve = "保留数量";

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

}  // namespace

AutoBetPage::AutoBetPage(Engine& engine, QWidget* parent) : QWidget(parent), m_engine(engine) {
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    left->addWidget(buildControlGroup());
    left->addWidget(buildSystemGroup());
    left->addStretch();
    m_listsColumn = new QVBoxLayout;
    m_scriptsColumn = new QVBoxLayout;
    columns->addLayout(left, 0);
    columns->addLayout(m_listsColumn, 4);
    columns->addLayout(m_scriptsColumn, 3);
    // The settings object mirrors the controls at every moment; the rules read it.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &AutoBetPage::pushToEngine);
    // findChildren runs once, after both groups are built, so only controls that exist now are
    // connected; widgets later put into the two columns are not.
    for (QCheckBox* check : findChildren<QCheckBox*>())
        connect(check, &QCheckBox::toggled, this, &AutoBetPage::pushToEngine);
    connect(m_lossPercent, &QComboBox::currentIndexChanged, this, &AutoBetPage::pushToEngine);
}

void AutoBetPage::pushToEngine() {
    // Suppressed while showSettings fills the controls, so a half-filled page never overwrites the
    // settings.
    if (!m_showing) collectSettings(m_engine.settings());
}

QLineEdit* AutoBetPage::addBox(QGridLayout* grid, int row, const QString& caption, const char* name,
                               const QString& hint, const QString& unit) {
    auto* edit = new QLineEdit;
    // The object name is the key box() searches for, so it must match the names used in
    // showSettings and collectSettings.
    edit->setObjectName(QString::fromUtf8(name));
    edit->setPlaceholderText(hint);
    edit->setMaximumWidth(110);
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(edit, row, 1);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), row, 2);
    return edit;
}

QWidget* AutoBetPage::buildControlGroup() {
    auto* group = new QGroupBox(QStringLiteral("自动投注控制参数"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    const char* stakeBoxes[] = {kStakeAmount, kStakeRatio, kReserve};
    const QString hints[] = {QStringLiteral("例:20000"), QStringLiteral("例:10-20"),
                             QStringLiteral("慎选,不懂留空")};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* edit = addBox(grid, i, QString::fromUtf8(stakeBoxes[i]) + QStringLiteral(":"),
                                 stakeBoxes[i], hints[i]);
        const char* which = stakeBoxes[i];
        // This handler is connected before the constructor connects pushToEngine, so on a stake
        // edit the Settings setter runs first, then the full collect.
        connect(edit, &QLineEdit::textChanged, this,
                [this, which](const QString& text) { stakeBoxEdited(which, text); });
    }
    addBox(grid, 3, QStringLiteral("输后翻倍:"), "输后翻倍")->setText(QStringLiteral("1"));
    m_lossPercent = new QComboBox;
    m_lossPercent->setObjectName(QStringLiteral("损失多少算输"));
    // Items 1% to 100% make index equal percent minus 1; index 99 is 100%.
    for (int i = 1; i <= 100; ++i) m_lossPercent->addItem(QStringLiteral("%1%").arg(i));
    m_lossPercent->setCurrentIndex(99);
    grid->addWidget(new QLabel(QStringLiteral("损失多少算输:")), 4, 0);
    grid->addWidget(m_lossPercent, 4, 1);
    addBox(grid, 5, QStringLiteral("投注时间:"), "投注时间", QStringLiteral("格式(30-100)"));
    m_autoBetCaption = new QLabel(QStringLiteral("暂停"));
    m_autoBetCaption->setObjectName(QStringLiteral("自动投注时间"));
    grid->addWidget(new QLabel(QStringLiteral("投注时间:")), 6, 0);
    grid->addWidget(m_autoBetCaption, 6, 1);
    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("开始"));
    m_stop = new QPushButton(QStringLiteral("停止"));
    m_stop->setEnabled(false);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    grid->addLayout(buttons, 7, 0, 1, 3);
    return group;
}

QWidget* AutoBetPage::buildSystemGroup() {
    auto* group = new QGroupBox(QStringLiteral("系统设置"));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(3);
    addBox(grid, 0, QStringLiteral("下载历史数据:"), "下载历史数据", {}, QStringLiteral("页"));
    addBox(grid, 1, QStringLiteral("热号统计标准:"), "热号统计标准");
    addBox(grid, 2, QStringLiteral("手动梭哈限制:"), "手动梭哈限制");
    addBox(grid, 3, QStringLiteral("翻倍次数上限:"), "翻倍次数上限");
    addBox(grid, 4, QStringLiteral("赔率刷新周期:"), "赔率刷新周期", {}, QStringLiteral("秒"));
    addBox(grid, 5, QStringLiteral("模式测试开奖:"), "模式测试开奖", {}, QStringLiteral("秒"));
    int row = 6;
    // Captures row by reference and advances it, so each call takes the next grid row; a check
    // without an amount box spans all three columns, otherwise the amount box fills columns 1 and
    // 2.
    auto addCheck = [&](const QString& caption, const char* amountName) {
        auto* check = new QCheckBox(caption);
        // A checkbox's object name is its caption, which is the string check() is later given.
        check->setObjectName(caption);
        grid->addWidget(check, row, 0, 1, amountName ? 1 : 3);
        if (amountName) {
            auto* amount = new QLineEdit;
            amount->setObjectName(QString::fromUtf8(amountName));
            amount->setMaximumWidth(110);
            grid->addWidget(amount, row, 1, 1, 2);
        }
        ++row;
    };
    addCheck(QStringLiteral("是否开启赔率分析"), nullptr);
    addCheck(QStringLiteral("游戏币达到多少后停止挂机"), "游戏币达到数量");
    addCheck(QStringLiteral("游戏币少于多少后停止挂机"), "游戏币少于数量");
    addCheck(QStringLiteral("打开语音报号功能"), nullptr);
    addCheck(QStringLiteral("桌面通知"), nullptr);
    return group;
}

QLineEdit* AutoBetPage::box(const char* objectName) const {
    // Returns nullptr for a name no group created; callers dereference the result directly.
    return findChild<QLineEdit*>(QString::fromUtf8(objectName));
}

QCheckBox* AutoBetPage::check(const char* objectName) const {
    return findChild<QCheckBox*>(QString::fromUtf8(objectName));
}

// The three stake boxes exclude each other; the settings object keeps the rule.
void AutoBetPage::stakeBoxEdited(const char* which, const QString& text) {
    // Set while this method rewrites the three boxes; their own textChanged would otherwise
    // re-enter here once per box.
    if (m_syncingStakes) return;
    Settings& settings = m_engine.settings();
    const std::string value = s(text);
    // `which` is one of the three constants captured in buildControlGroup, so a pointer comparison
    // picks the setter.
    if (which == kStakeAmount) settings.setStakeAmount(value);
    if (which == kStakeRatio) settings.setStakeRatio(value);
    if (which == kReserve) settings.setReserve(value);
    m_syncingStakes = true;
    // All three boxes are reloaded from the settings, so whatever the setters changed in the other
    // two fields shows at once. pushToEngine still runs for these edits, but collectSettings
    // writes no stake field.
    box(kStakeAmount)->setText(q(settings.stakeAmount()));
    box(kStakeRatio)->setText(q(settings.stakeRatio()));
    box(kReserve)->setText(q(settings.reserve()));
    m_syncingStakes = false;
}

void AutoBetPage::showSettings(const Settings& shown) {
    const Settings st = shown;  // the controls write back into the engine's copy
    m_showing = true;
    box("下载历史数据")->setText(q(st.download));
    box("热号统计标准")->setText(q(st.hot));
    box("手动梭哈限制")->setText(q(st.allInLimit));
    check("是否开启赔率分析")->setChecked(st.oddsAnalysis);
    check("游戏币达到多少后停止挂机")->setChecked(st.stopAbove);
    box("游戏币达到数量")->setText(q(st.stopAboveAmount));
    check("游戏币少于多少后停止挂机")->setChecked(st.stopBelow);
    box("游戏币少于数量")->setText(q(st.stopBelowAmount));
    check("打开语音报号功能")->setChecked(st.voice);
    check("桌面通知")->setChecked(st.notifications);
    box("模式测试开奖")->setText(q(st.testSeconds));
    // Blocks stakeBoxEdited while the stake boxes are filled, so loading does not run the
    // exclusion rule on the shown values.
    m_syncingStakes = true;
    box(kStakeAmount)->setText(q(st.stakeAmount()));
    box(kStakeRatio)->setText(q(st.stakeRatio()));
    box(kReserve)->setText(q(st.reserve()));
    m_syncingStakes = false;
    box("输后翻倍")->setText(q(st.doubleAfterLoss));
    box("投注时间")->setText(q(st.betMoment));
    box("翻倍次数上限")->setText(q(st.raiseCap));
    box("赔率刷新周期")->setText(q(st.oddsPeriod));
    // A stored percent outside 1..100 clears the selection (index -1); collectSettings then reads
    // that back as 0.
    m_lossPercent->setCurrentIndex(st.lossPercent >= 1 && st.lossPercent <= 100 ? st.lossPercent - 1
                                                                                : -1);
    m_showing = false;
    // One push after filling copies the controls into the engine's settings, so an out-of-range
    // loss percent, for example, becomes 0 there.
    pushToEngine();
}

void AutoBetPage::collectSettings(Settings& st) const {
    st.download = s(box("下载历史数据")->text());
    st.hot = s(box("热号统计标准")->text());
    st.allInLimit = s(box("手动梭哈限制")->text());
    st.oddsAnalysis = check("是否开启赔率分析")->isChecked();
    st.stopAbove = check("游戏币达到多少后停止挂机")->isChecked();
    st.stopAboveAmount = s(box("游戏币达到数量")->text());
    st.stopBelow = check("游戏币少于多少后停止挂机")->isChecked();
    st.stopBelowAmount = s(box("游戏币少于数量")->text());
    st.voice = check("打开语音报号功能")->isChecked();
    st.notifications = check("桌面通知")->isChecked();
    st.testSeconds = s(box("模式测试开奖")->text());
    st.doubleAfterLoss = s(box("输后翻倍")->text());
    st.betMoment = s(box("投注时间")->text());
    st.raiseCap = s(box("翻倍次数上限")->text());
    st.oddsPeriod = s(box("赔率刷新周期")->text());
    // Stake fields are not written here; only stakeBoxEdited sets them, through the Settings
    // setters.
    st.lossPercent = m_lossPercent->currentIndex() + 1;
}

}  // namespace brennix::gui
