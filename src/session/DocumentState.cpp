/*
 * Builds the document state around a given editor or one it owns, and stores the font and size box
 * texts, signalling only when they change.
 */
#include "DocumentState.h"

#include "text/RtfEscapes.h"

namespace varnel {

DocumentState::DocumentState(DocumentBox* editor) {
    // Only an owned editor gets navy insertion text; a given editor keeps its own format.
    if (!editor) {
        ownEditor_ = std::make_unique<StyledBox>();
        editor = ownEditor_.get();
        CharFormat f = editor->insertionFormat();
        f.color = kNavy;  // new text in the editor is navy
        editor->setInsertionFormat(f);
    }
    editor_ = editor;
}

DocumentState::~DocumentState() = default;

void DocumentState::setFontBox(const QString& s) {
    if (fontBox_ == s) return;
    fontBox_ = s;
    Q_EMIT fontBoxChanged(s);
}

void DocumentState::setSizeBox(const QString& s) {
    if (sizeBox_ == s) return;
    sizeBox_ = s;
    Q_EMIT sizeBoxChanged(s);
}

}  // namespace varnel
