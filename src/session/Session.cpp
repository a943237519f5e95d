#include "Session.h"

#include "text/RtfEscapes.h"

namespace varnel {

Session::Session(DocumentBox* editor) : doc(editor) { sinceYield_.start(); }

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
        box.setSelection(0, 0);
    }
}

void ShowWorkText(Session& s) {
    s.editor().clear();
    if (s.doc.fontBox().toUpper().contains(u"HIMA"))
        BuildFontSwitchedRtf(s, s.doc.workText);
    else
        s.editor().setText(s.doc.workText);
}

void BuildFontSwitchedRtf(Session& s, const QString& text) {
    DocumentBox& e = s.editor();
    e.insertStyled(FontSwitchedRuns(text, e.insertionFormat()));
}

}  // namespace varnel
