#pragma once
// The message-log pane ("超级编辑框1"): time-stamped coloured lines from the core log.

#include "core/MessageLog.h"

#include <QPlainTextEdit>

#include <vector>

namespace brennix::gui {

class MessageLogView : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit MessageLogView(MessageLog& log, QWidget* parent = nullptr);

  private:
    void append(const LogLine& line);
    void restart(const LogLine& notice);

    std::vector<Subscription> m_subscriptions;
};

}  // namespace brennix::gui
