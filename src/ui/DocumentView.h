#pragma once
// The editor widget. Its document has a plain-text layout, which lays out only the
// paragraphs on screen, so a book-sized document opens, scrolls and changes format at
// once; every character is still drawn in its own font, size and colour. Bound to the
// RichTextBox on its document, it shows each whole new content the box builds (a new
// document swapped in), keeps the clipboard and drags rich, and shows the busy pointer.
#include <QImage>
#include <QPlainTextEdit>

namespace varnel {
class RichTextBox;
}

namespace varnel::ui {

class DocumentView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DocumentView(QWidget* parent = nullptr);

    // Makes `box`, a box on this view's document, work through the view: its selection
    // is the view's cursor, its new documents are shown here, its busy pointer too.
    void bind(RichTextBox& box);
    // Makes `doc` the view's document (the view owns it and lays it out); the previous
    // one goes. With `keepPlace` (the same text, other formats) the caret, selection
    // and scroll position stay; otherwise the view shows the document's start.
    void showDocument(QTextDocument* doc, bool keepPlace);
    void setBusyPointer(bool busy);

    // The view's magnification, 1 for the document's own sizes. Only the view changes:
    // the document, its formats and what is saved stay as they are.
    void setZoom(double factor);
    double zoom() const { return zoom_; }
    // The next step up or down from a factor (steps > 0 magnify), within 50% to 400%.
    static double ZoomStep(double factor, int steps);

Q_SIGNALS:
    // Ctrl with the wheel: so many steps up (positive) or down.
    void zoomRequested(int steps);

protected:
    void wheelEvent(QWheelEvent* e) override;
    // Paragraphs whose formats the box still defers get them before they are drawn,
    // and before an edit reaches them: by key, input method, drop or paste.
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;

    // The selection as the copy command puts it on the clipboard (RTF, HTML, text), so
    // a cut or a drag keeps fonts; RTF dropped or pasted here keeps them too.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool defers() const;
    // The paragraphs around the selection (see RichTextBox::realizeAround).
    void realizeAroundSelection();
    // Scrolls so that the line holding document position `pos` starts about `y`
    // pixels below the viewport's top.
    void scrollLineTo(int pos, int y);

    // Lays the text out for a device of the screen's resolution times the zoom, so
    // that every point size shows magnified and positions follow.
    void applyZoom();

    RichTextBox* box_ = nullptr;
    double zoom_ = 1;
    QImage zoomDevice_;
    int wheelAngle_ = 0;
};

}  // namespace varnel::ui
