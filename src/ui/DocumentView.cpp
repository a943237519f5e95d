#include "DocumentView.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QAbstractTextDocumentLayout>
#include <cmath>
#include <iterator>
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
        if (c.document() == now.document() && c.anchor() == now.anchor() && c.position() == now.position()) {
            // Over a selection the editor would lay that format on the selected text
            // (an edit, giving a mixed selection one format): the selection stays as
            // it is; only an empty one takes the format for what is typed next.
            if (!c.hasSelection()) setCurrentCharFormat(c.charFormat());
        } else {
            setTextCursor(c);
        }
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
    if (zoom_ != 1) doc->documentLayout()->setPaintDevice(&zoomDevice_);
    setDocument(doc);
    if (old && old != doc && old->parent() == this) delete old;
    // The scroll bars come and go at once, not after the next round of events.
    setViewportMargins(viewportMargins());
    if (!keepPlace) return;

    const int last = doc->characterCount() - 1;
    if (defers()) {
        // The paragraphs around the caret are measured with their own formats when
        // the view is put back where it was.
        const QTextBlock at = doc->findBlock(std::clamp(position, 0, last));
        QTextBlock from = at, to = at;
        for (int i = 0; i < 64 && from.previous().isValid(); ++i) from = from.previous();
        for (int i = 0; i < 64 && to.next().isValid(); ++i) to = to.next();
        box_->realize(from.position(), to.position());
    }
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

namespace {
constexpr double kZoomSteps[] = {0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0};
}  // namespace

double DocumentView::ZoomStep(double factor, int steps) {
    constexpr int n = int(std::size(kZoomSteps));
    // The step nearest to the factor, then so many steps from it.
    int at = 0;
    for (int i = 1; i < n; ++i)
        if (std::abs(kZoomSteps[i] - factor) < std::abs(kZoomSteps[at] - factor)) at = i;
    return kZoomSteps[std::clamp(at + steps, 0, n - 1)];
}

void DocumentView::setZoom(double factor) {
    factor = std::clamp(factor, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
    if (std::abs(factor - zoom_) < 1e-6) return;
    zoom_ = factor;
    applyZoom();
}

void DocumentView::applyZoom() {
    QTextDocument* doc = document();
    QAbstractTextDocumentLayout* layout = doc ? doc->documentLayout() : nullptr;
    if (!layout) return;
    const int position = textCursor().position();
    if (zoom_ == 1) {
        layout->setPaintDevice(nullptr);
    } else {
        // A device whose resolution is the screen's times the zoom: a font of n points
        // is laid out and drawn as n * zoom points would be on the screen.
        zoomDevice_ = QImage(1, 1, QImage::Format_RGB32);
        const double dpmX = logicalDpiX() * zoom_ / 0.0254, dpmY = logicalDpiY() * zoom_ / 0.0254;
        zoomDevice_.setDotsPerMeterX(int(std::lround(dpmX)));
        zoomDevice_.setDotsPerMeterY(int(std::lround(dpmY)));
        layout->setPaintDevice(&zoomDevice_);
    }
    // Every paragraph is laid out again when next shown; the caret stays in view.
    doc->markContentsDirty(0, doc->characterCount());
    viewport()->update();
    if (position >= 0) ensureCursorVisible();
}

void DocumentView::wheelEvent(QWheelEvent* e) {
    if (!(e->modifiers() & Qt::ControlModifier)) {
        QPlainTextEdit::wheelEvent(e);
        return;
    }
    // Ctrl with the wheel zooms the view, one step for each notch.
    wheelAngle_ += e->angleDelta().y();
    const int steps = wheelAngle_ / 120;
    wheelAngle_ -= steps * 120;
    if (steps != 0) Q_EMIT zoomRequested(steps);
    e->accept();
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

bool DocumentView::defers() const {
    return box_ && box_->document() == document() && box_->hasDeferredFormats();
}

void DocumentView::realizeAroundSelection() {
    if (!defers()) return;
    const QTextCursor c = textCursor();
    box_->realizeAround(c.selectionStart(), c.selectionEnd());
}

void DocumentView::paintEvent(QPaintEvent* e) {
    if (defers()) {
        // The paragraphs in view, each laid out again with its own formats.
        const qreal bottom = viewport()->height();
        QTextBlock b = firstVisibleBlock();
        qreal top = b.isValid() ? blockBoundingGeometry(b).translated(contentOffset()).top() : bottom;
        while (b.isValid() && top <= bottom && defers()) {
            box_->realize(b.position(), b.position());
            top += blockBoundingRect(b).height();
            b = b.next();
        }
    }
    QPlainTextEdit::paintEvent(e);
}

void DocumentView::keyPressEvent(QKeyEvent* e) {
    realizeAroundSelection();
    QPlainTextEdit::keyPressEvent(e);
}

void DocumentView::inputMethodEvent(QInputMethodEvent* e) {
    realizeAroundSelection();
    QPlainTextEdit::inputMethodEvent(e);
}

void DocumentView::dropEvent(QDropEvent* e) {
    if (defers()) {
        // A move takes the text from the selection and puts it at the drop point.
        realizeAroundSelection();
        const int at = cursorForPosition(e->position().toPoint()).position();
        box_->realizeAround(at, at);
    }
    QPlainTextEdit::dropEvent(e);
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
    realizeAroundSelection();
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
