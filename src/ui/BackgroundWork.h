#pragma once
// Long work off the window's thread: the work runs on a worker thread while the window
// keeps painting and answering input (its commands refuse to start meanwhile, as the
// busy flag says), and the progress strip follows what the work reports. The call
// returns once the work is done, so a command reads on as if the work had run in place.
#include <functional>

#include "engine/Progress.h"

namespace varnel {
class Session;
}

namespace varnel::ui {

// Runs `work` on a worker thread; returns when it has finished. An exception thrown by
// the work is thrown again here.
void RunInBackground(Session& s, const std::function<void(ProgressSink&)>& work);

// Makes the session run its commands' work this way.
void InstallBackgroundWork(Session& s);

}  // namespace varnel::ui
