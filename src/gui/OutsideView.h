#pragma once
// The window's side of the outside features: the workers their requests run on, the odds
// timer "时钟赔率" and the network clock's second, the odds grid's model, the menu
// "(&G)获取游戏币" and the relief window.

#include "engine/Engine.h"
#include "sites/BackgroundWork.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QMenuBar;
class QTimer;

namespace brennix {
class Http;
}

namespace brennix::gui {

class OddsGridModel;
class Prompter;
class ReliefWindow;

class OutsideView : public QObject {
    Q_OBJECT
  public:
    OutsideView(Engine& engine, std::function<Prompter&()> prompter, QWidget* window);
    ~OutsideView() override;

    OddsGridModel* oddsModel() const { return m_oddsModel; }
    QTimer* oddsTimer() const { return m_oddsTimer; }
    // Each job on a thread of its own with the shared HTTP session; its step comes back to
    // this thread through the event loop.
    BackgroundRunner workerRunner();

    // "是否开启赔率分析" and "赔率刷新周期" of "挂机设置" set the odds timer's period.
    void watchOddsSettings(QCheckBox* enabled, QLineEdit* period);
    void addReliefMenu(QMenuBar* bar);
    // After the settings are loaded: the odds timer's period, the network clock's worker.
    void start();

    void openReliefWindow();  // "芝麻西西领救济    "
    void sendLottery();       // "芝麻西西抽奖"
    ReliefWindow* reliefWindow() const;

  private:
    Engine& m_engine;
    std::function<Prompter&()> m_prompter;
    QWidget* m_window;
    std::shared_ptr<Http> m_http;
    std::shared_ptr<bool> m_alive;  // steps of jobs that outlive the view are dropped
    OddsGridModel* m_oddsModel;
    QTimer* m_oddsTimer;
    QTimer* m_clockTimer;
    QPointer<ReliefWindow> m_relief;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace brennix::gui
