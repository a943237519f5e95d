#pragma once
// The main window's Sort operation.
#include "session/Session.h"

namespace varnel {

// Sorts WorkText into Tibetan dictionary order, leaves the sorted text in WorkText and
// shows it: with SelectionOnly set it replaces only the editor's selection (the text
// the Sort command captured), otherwise the whole editor content. The progress marker
// sweeps once over the lines read and once over the sorted entries. An empty WorkText
// changes nothing.
void px(Session& s);

}  // namespace varnel
