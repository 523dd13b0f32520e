/*
 * Two widgets on the engine's script library. ScriptPanel saves, reads, deletes and tests named
 * scripts and opens the example file; TemplatePanel saves the bet board as a named template,
 * deletes one, and applies one on a double click. Each command forwards to the library and passes
 * the notices it returns to showNotices, through a Prompter fetched anew from the given function
 * on every call. Both panels refill their name lists when the library's namesChanged signal fires,
 * and they keep the returned subscriptions as members.
 */
#include "ScriptPanel.h"

#include "Prompter.h"
#include "engine/Engine.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brennix::gui {
namespace {

// The caption is also the object name. The action is copied into a connection whose context is
// owner, so it stops firing once owner is destroyed.
QPushButton* button(const QString& caption, QWidget* owner, std::function<void()> action) {
    auto* b = new QPushButton(caption);
    b->setObjectName(caption);
    QObject::connect(b, &QPushButton::clicked, owner, [action] { action(); });
    return b;
}

}  // namespace

void showNotices(Prompter& prompter, const std::vector<std::string>& notices) {
    // An empty list shows nothing; several notices come as several boxes, in order.
    for (const std::string& notice : notices) prompter.inform(kNoticeTitle, notice);
}

ScriptPanel::ScriptPanel(Engine& engine, std::function<Prompter&()> prompter,
                         std::function<void()> showLog, QWidget* parent)
    : QGroupBox(QStringLiteral("脚本设置"), parent),
      m_engine(engine),
      m_prompter(std::move(prompter)),
      m_showLog(std::move(showLog)),
      m_names(new QComboBox),
      m_text(new QPlainTextEdit) {
    m_names->setEditable(true);
    m_names->setObjectName(QStringLiteral("脚本名"));
    m_text->setObjectName(QStringLiteral("脚本内容"));
    m_text->setPlainText(
        QStringLiteral("可以用记事本编辑后复制到这里...\n\n具体编写脚本方法,请点击例程按钮查看"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("脚本名:")));
    top->addWidget(m_names, 1);
    layout->addLayout(top);
    layout->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("保存"), this, [this] { saveScript(); }));
    buttons->addWidget(button(QStringLiteral("读入"), this, [this] { readScript(); }));
    buttons->addWidget(button(QStringLiteral("删除"), this, [this] { deleteScript(); }));
    buttons->addWidget(button(QStringLiteral("测试"), this, [this] { testScript(); }));
    buttons->addWidget(button(QStringLiteral("例程"), this, [this] { openExample(); }));
    layout->addLayout(buttons);
    showNames();
    // Refills the combo box whenever the library reports changed names.
    m_subscriptions.push_back(engine.scriptLibrary().namesChanged.connect([this] { showNames(); }));
}

void ScriptPanel::showNames() {
    // The typed text is saved before clear() and put back afterwards, so a refill does not wipe a
    // name being typed; index -1 keeps the first list item from replacing it.
    const QString current = m_names->currentText();
    m_names->clear();
    for (const std::string& name : m_engine.scriptLibrary().names())
        m_names->addItem(QString::fromStdString(name));
    m_names->setCurrentIndex(-1);
    m_names->setEditText(current);
}

// The script text is kept with CR LF line ends, as the files hold it.
void ScriptPanel::saveScript() {
    // Example: "a\nb" in the editor reaches saveNewScript as "a\r\nb"; readScript turns it back.
    const std::string text =
        m_text->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
    showNotices(m_prompter(),
                m_engine.scriptLibrary().saveNewScript(m_names->currentText().toStdString(), text));
}

void ScriptPanel::readScript() {
    // The text box changes only when the read succeeds; a failed read keeps the edited text and
    // only shows notices.
    auto outcome = m_engine.scriptLibrary().readScript(m_names->currentText().toStdString());
    showNotices(m_prompter(), outcome.notices);
    if (outcome.ok)
        m_text->setPlainText(QString::fromStdString(outcome.text)
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void ScriptPanel::deleteScript() {
    showNotices(m_prompter(),
                m_engine.scriptLibrary().deleteScript(m_names->currentText().toStdString()));
}

// "测试" runs the script named in the combo box; a name that no script has is no selection.
void ScriptPanel::testScript() {
    // Example: a typed "abc" that matches no list item gives findText -1, so the library receives
    // an empty name.
    const bool selected = m_names->findText(m_names->currentText()) >= 0;
    auto outcome =
        m_engine.scriptLibrary().testScript(selected ? m_names->currentText().toStdString() : "");
    showNotices(m_prompter(), outcome.notices);
    // The log is opened only when the outcome asks for it and a showLog function was given.
    if (outcome.showLog && m_showLog) m_showLog();
}

void ScriptPanel::openExample() {
    // The example file lives in the script folder; if no editor starts, the prompter names the
    // path instead.
    openInEditorOrSayWhere(m_prompter(), m_engine.scriptStore().folder() / "例程.txt");
}

TemplatePanel::TemplatePanel(Engine& engine, std::function<Prompter&()> prompter, QWidget* parent)
    : QWidget(parent),
      m_engine(engine),
      m_prompter(std::move(prompter)),
      m_name(new QLineEdit),
      m_list(new QListWidget) {
    m_name->setObjectName(QStringLiteral("存脚本名"));
    m_list->setObjectName(QStringLiteral("模板列表"));
    m_list->setMaximumHeight(90);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("存脚本名:")), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(button(QStringLiteral("保存"), this, [this] { saveTemplate(); }), 0, 2);
    grid->addWidget(m_list, 1, 0, 1, 2);
    grid->addWidget(button(QStringLiteral("删除"), this, [this] { deleteTemplate(); }), 1, 2,
                    Qt::AlignTop);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { applyTemplate(item->text()); });
    showNames();
    // Same refill on namesChanged as the script combo box.
    m_subscriptions.push_back(engine.scriptLibrary().namesChanged.connect([this] { showNames(); }));
}

void TemplatePanel::showNames() {
    // Unlike the combo box, the list keeps no selection or typed text across a refill.
    m_list->clear();
    for (const std::string& name : m_engine.scriptLibrary().names())
        m_list->addItem(QString::fromStdString(name));
}

void TemplatePanel::saveTemplate() {
    // The template is taken from the engine's current board, under the name typed in the box.
    showNotices(m_prompter(), m_engine.scriptLibrary().saveBoardTemplate(
                                  m_name->text().toStdString(), m_engine.board()));
}

void TemplatePanel::deleteTemplate() {
    QListWidgetItem* item = m_list->currentItem();
    // With no current item, an empty name is passed on.
    showNotices(m_prompter(),
                m_engine.scriptLibrary().deleteTemplate(item ? item->text().toStdString() : ""));
}

void TemplatePanel::applyTemplate(const QString& name) {
    // Writes the named template into the engine's board; this command shows no notices.
    m_engine.scriptLibrary().applyTemplate(name.toStdString(), m_engine.board());
}

}  // namespace brennix::gui
