#pragma once
// The headless state that the window shows and that conversions, documents and the
// sort read and write, in parts with one job each: the document (editor, boxes,
// WorkText), the conversion choices, the status line with the interface texts, and the
// progress strip. The window binds the parts to widgets through their signals; the
// command-line converter and the tests use a Session bare, with a StyledBox as editor.
#include <QElapsedTimer>
#include <atomic>
#include <functional>

#include "engine/Progress.h"
#include "session/ConversionChoices.h"
#include "session/DocumentState.h"
#include "session/ProgressState.h"
#include "session/StatusLine.h"

namespace varnel {

class Session {
public:
    explicit Session(DocumentBox* editor = nullptr);

    DocumentState doc;
    ConversionChoices choices;
    StatusLine status;
    ProgressState progress;

    DocumentBox& editor() { return doc.editor(); }
    const DocumentBox& editor() const { return doc.editor(); }

    // Set while a conversion or sort runs; other commands are refused meanwhile.
    bool busy = false;
    // Set by the window to stop the conversion that is running; it then leaves the
    // document as it was. Read by the work wherever it runs.
    std::atomic<bool> cancelRequested = false;

    // Runs the part of a command that needs neither the editor nor the window (a
    // conversion, a sort, a file read or written), telling `progress` how far it has
    // come. The window installs `runWork` to run it on a worker thread while the window
    // keeps painting and answering, the strip following the sink; without it the work
    // runs here, the strip follows and events run between blocks.
    void Run(const std::function<void(ProgressSink& progress)>& work);
    std::function<void(const std::function<void(ProgressSink&)>&)> runWork;

    // Lets pending interface events run, at most every ~30 ms. The window installs the
    // event pump; headless it does nothing.
    void Yield();
    std::function<void()> eventPump;
    int yieldIntervalMs = 30;  // tests set 0 to let events run at every yield

private:
    QElapsedTimer sinceYield_;
};

// Copies the box's selected text (SelectionOnly set) or its whole text into WorkText;
// the box's selection is then left empty at 0. An empty box changes nothing.
void CaptureText(Session& s, DocumentBox& box);
// Whether text the commands show goes in as font-switched runs: the font box names a
// Himalaya font.
bool ShowsFontSwitched(const Session& s);
// Empties the editor and shows WorkText: as font-switched runs when ShowsFontSwitched,
// otherwise as plain text.
void ShowWorkText(Session& s);
// Inserts font-switched runs of `text` at the editor's selection.
void BuildFontSwitchedRtf(Session& s, const QString& text);

}  // namespace varnel
