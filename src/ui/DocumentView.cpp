#include "DocumentView.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "EditingCommands.h"
#include "text/qt/RichTextBox.h"
#include "text/rtf/Rtf.h"
#include "text/rtf/RtfClipboard.h"

namespace varnel::ui {

namespace {
// A selection dragged or cut from the view carries its runs as RTF under a type of the
// program's own: the clipboard's RTF forms are the copy command's alone.
const QString kRunsType = QStringLiteral("application/x-varnel-runs");
}  // namespace

DocumentView::DocumentView(QWidget* parent) : QPlainTextEdit(parent) {}

void DocumentView::bind(RichTextBox& box) {
    box_ = &box;
    // A cursor that only brings a new format for what is typed next leaves the view
    // where it is.
    auto set = [this](const QTextCursor& c) {
        const QTextCursor now = textCursor();
        if (c.document() == now.document() && c.anchor() == now.anchor() && c.position() == now.position())
            setCurrentCharFormat(c.charFormat());
        else
            setTextCursor(c);
    };
    box.bindView([this] { return textCursor(); }, set,
                 [this](QTextDocument* doc, bool keepPlace) { showDocument(doc, keepPlace); });
    box.onBusyPointer = [this](bool busy) { setBusyPointer(busy); };
}

void DocumentView::showDocument(QTextDocument* doc, bool keepPlace) {
    // The view's first document belongs to its text control, which deletes it itself.
    QPointer<QTextDocument> old = document();
    const QTextCursor was = textCursor();
    const int anchor = was.anchor(), position = was.position();
    const QRect caret = cursorRect();
    const bool caretShown = viewport()->rect().intersects(caret);
    const QTextBlock top = firstVisibleBlock();
    const int topBlock = top.blockNumber();
    const int topLine = verticalScrollBar()->value() - top.firstLineNumber();
    const int across = horizontalScrollBar()->value();

    doc->setParent(this);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    setDocument(doc);
    if (old && old != doc && old->parent() == this) delete old;
    // The scroll bars come and go at once, not after the next round of events.
    setViewportMargins(viewportMargins());
    if (!keepPlace) return;

    const int last = doc->characterCount() - 1;
    QTextCursor c(doc);
    c.setPosition(std::clamp(anchor, 0, last));
    c.setPosition(std::clamp(position, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
    if (caretShown) {
        // The caret stays where the user saw it, its text grown or shrunk around it.
        scrollLineTo(c.position(), caret.top());
    } else {
        // The scroll bar counts lines, and a paragraph not yet laid out counts one:
        // the top paragraph is laid out first so that the line within it is found.
        const QTextBlock b = doc->findBlockByNumber(topBlock);
        if (b.isValid()) {
            doc->documentLayout()->blockBoundingRect(b);
            verticalScrollBar()->setValue(b.firstLineNumber() + std::clamp(topLine, 0, std::max(0, b.lineCount() - 1)));
        }
    }
    horizontalScrollBar()->setValue(across);
}

void DocumentView::scrollLineTo(int pos, int y) {
    QTextDocument* doc = document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QTextBlock block = doc->findBlock(pos);
    if (!block.isValid()) return;
    layout->blockBoundingRect(block);  // lays the paragraph out
    int line = std::max(0, block.layout()->lineForTextPosition(pos - block.position()).lineNumber());
    // Lines above the caret's, upwards through the paragraphs, until they fill `y`;
    // the last one counts when more than half of it fits.
    qreal above = 0;
    for (;;) {
        const QTextLayout* lines = block.layout();
        while (line > 0 && above + lines->lineAt(line - 1).height() / 2 <= y) above += lines->lineAt(--line).height();
        if (line > 0 || above >= y) break;
        const QTextBlock previous = block.previous();
        if (!previous.isValid()) break;
        const qreal height = layout->blockBoundingRect(previous).height();
        block = previous;
        if (above + height <= y) {
            above += height;
            line = 0;
        } else {
            line = block.layout()->lineCount();
        }
    }
    verticalScrollBar()->setValue(block.firstLineNumber() + line);
}

void DocumentView::setBusyPointer(bool busy) {
    viewport()->setCursor(busy ? Qt::WaitCursor : Qt::IBeamCursor);
}

QMimeData* DocumentView::createMimeDataFromSelection() const {
    const QTextCursor c = textCursor();
    if (!box_ || box_->document() != document() || !c.hasSelection())
        return QPlainTextEdit::createMimeDataFromSelection();
    const int start = box_->toBox(c.selectionStart());
    const StyledText runs = box_->contentRange(start, box_->toBox(c.selectionEnd()) - start);
    QMimeData* md = MakeClipboardData(runs);
    md->removeFormat(QStringLiteral("text/rtf"));
    md->removeFormat(QStringLiteral("application/rtf"));
    md->setData(kRunsType, rtf::WriteRtf(runs));
    return md;
}

bool DocumentView::canInsertFromMimeData(const QMimeData* source) const {
    return (source && (source->hasFormat(kRunsType) || rtf::HasRichText(*source))) ||
           QPlainTextEdit::canInsertFromMimeData(source);
}

void DocumentView::insertFromMimeData(const QMimeData* source) {
    std::optional<StyledText> rich;
    if (source && source->hasFormat(kRunsType)) {
        rtf::ReadResult r = rtf::ReadRtf(source->data(kRunsType));
        if (r.ok) rich = std::move(r.text);
    }
    if (!rich && source && rtf::HasRichText(*source)) rich = rtf::ReadMimeData(*source);
    if (!rich || isReadOnly()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const CharFormat defaults = box_ ? box_->defaultFormat() : RichTextBox::FromQt(textCursor().charFormat(), {});
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    RichTextBox::InsertRuns(c, StyledText::NormaliseBreaks(*rich).withFormats([&](const CharFormat& f) {
        return f.withDefaults(defaults);
    }));
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

}  // namespace varnel::ui
