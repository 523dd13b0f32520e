#pragma once
// How the outside features hand blocking requests to their host: a job runs off the
// engine's thread with the host's Http and returns the step that applies its result; the
// host runs that step on the engine's thread afterwards. The CLI and tests may run both at
// once, in order; the window runs the job on a worker and queues the step back.

#include "sites/Http.h"

#include <functional>

namespace brennix {

using BackgroundStep = std::function<void()>;
using BackgroundJob = std::function<BackgroundStep(Http& http)>;
using BackgroundRunner = std::function<void(BackgroundJob job)>;

// A runner for hosts without threads: the job, then its step, at once.
inline BackgroundRunner inlineRunner(Http& http) {
    return [&http](BackgroundJob job) {
        if (BackgroundStep step = job(http)) step();
    };
}

}  // namespace brennix
