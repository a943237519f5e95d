/*
 * Runs a command's work and moves text between the editor and WorkText. Run hands the work to an
 * installed runWork when there is one; otherwise a StripProgress sink drives the session's
 * progress strip and calls Yield on every advance. Yield pumps events only once yieldIntervalMs
 * has passed since the last pump. CaptureText fills WorkText, and ShowWorkText shows it as
 * font-switched runs or as plain text, depending on the font box.
 */
#include "Session.h"

#include "text/RtfEscapes.h"

namespace varnel {

Session::Session(DocumentBox* editor) : doc(editor) { sinceYield_.start(); }

namespace {

// The strip follows the work, and events run between its blocks.
class StripProgress : public ProgressSink {
public:
    explicit StripProgress(Session& s) : s_(s) {}
    void begin(qint64 total) override {
        total_ = total;
        // The strip takes int, so totals are clamped to INT32_MAX; the second bound is at least 1
        // even when the total is 0.
        const int t = int(qMin<qint64>(total, INT32_MAX));
        s_.progress.begin(t, qMax(1, t));
        s_.progress.pos = 0;
    }
    void advance(qint64 done) override {
        s_.progress.pos = int(qMin<qint64>(done, INT32_MAX));
        // percent gets the unclamped 64-bit counts, so its figure stays right past INT32_MAX.
        s_.progress.percent(done, total_);
        s_.Yield();
    }
    bool cancelled() const override { return s_.cancelRequested; }

private:
    Session& s_;
    qint64 total_ = 0;
};

}  // namespace

void Session::Run(const std::function<void(ProgressSink&)>& work) {
    if (runWork) {
        runWork(work);
        return;
    }
    StripProgress progress(*this);
    work(progress);
}

void Session::Yield() {
    if (!eventPump) return;
    if (sinceYield_.elapsed() < yieldIntervalMs) return;
    sinceYield_.restart();
    eventPump();
}

// ---------------------------------------------------------------------------------

void CaptureText(Session& s, DocumentBox& box) {
    if (box.length() == 0) return;
    if (s.choices.selectionOnly) {
        s.doc.workText = box.selText();
    } else {
        s.doc.workText = box.text();
        // A whole-text capture leaves the caret at the start, with nothing selected.
        box.setSelection(0, 0);
    }
}

// The match ignores case: a font box such as "Himalaya" upper-cases to a string containing "HIMA".
bool ShowsFontSwitched(const Session& s) { return s.doc.fontBox().toUpper().contains(u"HIMA"); }

void ShowWorkText(Session& s) {
    s.editor().clear();
    if (ShowsFontSwitched(s))
        BuildFontSwitchedRtf(s, s.doc.workText);
    else
        s.editor().setText(s.doc.workText);
}

void BuildFontSwitchedRtf(Session& s, const QString& text) {
    DocumentBox& e = s.editor();
    e.insertStyled(FontSwitchedRuns(text, e.insertionFormat()));
}

}  // namespace varnel
