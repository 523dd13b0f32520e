#pragma once
// The group "脚本设置": the script combo box, the script text, and the buttons "保存",
// "读入", "删除", "测试" and "例程". Also the bet board's template controls ("存脚本名:",
// "保存", the template list, "删除").

#include "core/Signal.h"

#include <QGroupBox>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace brennix {
class Engine;
}

namespace brennix::gui {

class Prompter;

class ScriptPanel : public QGroupBox {
    Q_OBJECT
  public:
    ScriptPanel(Engine& engine, std::function<Prompter&()> prompter, std::function<void()> showLog,
                QWidget* parent = nullptr);

    QComboBox* names() const { return m_names; }
    QPlainTextEdit* text() const { return m_text; }

    void saveScript();    // "保存"
    void readScript();    // "读入"
    void deleteScript();  // "删除"
    void testScript();    // "测试"
    void openExample();   // "例程"

  private:
    void showNames();

    Engine& m_engine;
    std::function<Prompter&()> m_prompter;
    std::function<void()> m_showLog;
    QComboBox* m_names;
    QPlainTextEdit* m_text;
    std::vector<Subscription> m_subscriptions;
};

// The template controls of the group "投注".
class TemplatePanel : public QWidget {
    Q_OBJECT
  public:
    TemplatePanel(Engine& engine, std::function<Prompter&()> prompter, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_name; }
    QListWidget* list() const { return m_list; }
    void saveTemplate();                      // "保存"
    void deleteTemplate();                    // "删除"
    void applyTemplate(const QString& name);  // a double click in the list

  private:
    void showNames();

    Engine& m_engine;
    std::function<Prompter&()> m_prompter;
    QLineEdit* m_name;
    QListWidget* m_list;
    std::vector<Subscription> m_subscriptions;
};

// Shows every notice of a script command in its own "提示" box.
void showNotices(Prompter& prompter, const std::vector<std::string>& notices);

}  // namespace brennix::gui
