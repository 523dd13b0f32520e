#pragma once

#include <QMainWindow>
#include <memory>

#include "core/Engine.h"

namespace brennix::gui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Engine& engine() { return *m_engine; }

private:
    std::unique_ptr<Engine> m_engine;
};

}  // namespace brennix::gui
