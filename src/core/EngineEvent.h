#pragma once
// What happened that the user must hear about even with the window hidden: automatic
// betting stopped, the site went silent or came back, the login ended, a bet was not sent
// or its result is unknown. The engine raises each once, with the log line's words; a
// host turns them into desktop notifications.

#include "core/Signal.h"
#include "core/Text.h"

#include <string>

namespace brennix {

enum class EngineEventKind {
    AutoBetStopped,    // a stop rule ended automatic betting
    SiteSilent,        // the site stopped answering
    SiteAnswersAgain,  // ... and answers again
    LoginEnded,        // the site no longer knows the session
    BetNotSent,        // a bet's request never left
    BetResultUnknown,  // a bet was sent but its answer never came
    BetUnconfirmed,    // no record page confirmed a bet for three draws: betting paused
};

struct EngineEvent {
    EngineEventKind kind;
    std::string text;  // what happened and what to do, in the user's words
};

// The engine's events as the hosts hear them: a text may quote a site's answer, so it is
// made printable on the way to a notification.
class EngineEventSignal : public Signal<const EngineEvent&> {
  public:
    void emit(EngineEvent event) const {
        makePrintable(event.text);
        Signal::emit(event);
    }
};

}  // namespace brennix
