#pragma once
// The page "挂机设置": the control parameters of automatic betting, the system settings,
// the bet-method and auxiliary lists, the round parameters, the script settings and the
// script table.

#include "core/Signal.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brennix {
class Engine;
class Settings;
}  // namespace brennix

namespace brennix::gui {

class AutoBetPage : public QWidget {
    Q_OBJECT
  public:
    explicit AutoBetPage(Engine& engine, QWidget* parent = nullptr);

    // Settings <-> controls; only "保存设置" writes the file.
    void showSettings(const Settings& settings);
    void collectSettings(Settings& settings) const;

    QLineEdit* box(const char* objectName) const;
    QCheckBox* check(const char* objectName) const;
    QComboBox* lossPercent() const { return m_lossPercent; }
    QLabel* autoBetCaption() const { return m_autoBetCaption; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* stopButton() const { return m_stop; }

    // Room for the lists and groups that the betting and script parts provide.
    QVBoxLayout* listsColumn() const { return m_listsColumn; }
    QVBoxLayout* scriptsColumn() const { return m_scriptsColumn; }

  private:
    QWidget* buildControlGroup();
    QWidget* buildSystemGroup();
    QLineEdit* addBox(QGridLayout* grid, int row, const QString& caption, const char* name,
                      const QString& hint = {}, const QString& unit = {});
    void stakeBoxEdited(const char* which, const QString& text);
    void pushToEngine();

    Engine& m_engine;
    QComboBox* m_lossPercent = nullptr;
    QLabel* m_autoBetCaption = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QVBoxLayout* m_listsColumn = nullptr;
    QVBoxLayout* m_scriptsColumn = nullptr;
    bool m_syncingStakes = false;
    bool m_showing = false;
};

}  // namespace brennix::gui
