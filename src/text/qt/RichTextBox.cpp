#include "RichTextBox.h"

// Placeholder until the QTextDocument box lands: keeps nothing.
namespace varnel {
RichTextBox::RichTextBox(QTextDocument* doc) : doc_(doc ? doc : new QTextDocument), ownDoc_(!doc) {}
RichTextBox::~RichTextBox() { if (ownDoc_) delete doc_; }
int RichTextBox::length() const { return 0; }
QString RichTextBox::text() const { return {}; }
StyledText RichTextBox::content() const { return {}; }
StyledText RichTextBox::contentRange(int, int) const { return {}; }
void RichTextBox::replaceRange(int, int, const StyledText&) {}
void RichTextBox::formatRange(int, int, const std::function<void(CharFormat&)>&) {}
int RichTextBox::rawSelStart() const { return selStart_; }
int RichTextBox::rawSelLength() const { return selLength_; }
void RichTextBox::setRawSelection(int s, int l) { selStart_ = s; selLength_ = l; }
CharFormat RichTextBox::insertionFormat() const { return insertion_; }
void RichTextBox::setInsertionFormat(const CharFormat& f) { insertion_ = f; }
CharFormat RichTextBox::defaultFormat() const { return StyledBox::StartFormat(); }
}  // namespace varnel
