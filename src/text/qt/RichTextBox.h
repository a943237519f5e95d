#pragma once
// DocumentBox on a QTextDocument: the editor window's document. Positions count a
// paragraph break as CR LF (the document holds one separator per block, so positions
// are mapped); the caret is at 0 after a load; changes are notified synchronously,
// those the user types as well as those made through the box.
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

#include "text/DocumentBox.h"

class QTextCharFormat;

namespace varnel {

class RichTextBox : public DocumentBox {
public:
    explicit RichTextBox(QTextDocument* doc = nullptr);
    ~RichTextBox() override;
    QTextDocument* document() const { return doc_; }

    // Binds the selection to a view's cursor (the editor widget's); without it the box
    // keeps its own cursor on the document.
    void bindCursor(std::function<QTextCursor()> get, std::function<void(const QTextCursor&)> set);
    // Called by setMousePointer (11 busy, 0 default); the window shows the pointer.
    std::function<void(int)> onMousePointer;

    // Watchers of every change, for undo. A change made through the box is told twice:
    // before it, with the range about to be replaced or reformatted (box positions),
    // and after it, with the range's new length. A change made to the document by
    // anything else (the user typing in the view) is told after it, in document
    // positions, as the document reports it: `removed` characters at `position`
    // became `added` characters.
    std::function<void(int start, int length)> onBeforeEdit;
    std::function<void(int start, int newLength)> onAfterEdit;
    std::function<void(int position, int removed, int added)> onOutsideEdit;
    void setMousePointer(int pointer) override {
        if (onMousePointer) onMousePointer(pointer);
    }

    int length() const override;
    QString text() const override;
    StyledText content() const override;
    StyledText contentRange(int start, int len) const override;
    void replaceRange(int start, int len, const StyledText& t) override;
    void formatRange(int start, int len, const std::function<void(CharFormat&)>& f) override;
    int rawSelStart() const override;
    int rawSelLength() const override;
    void setRawSelection(int start, int len) override;
    CharFormat insertionFormat() const override;
    void setInsertionFormat(const CharFormat& f) override;
    CharFormat defaultFormat() const override;

    // Position mapping: document positions (one separator per break) <-> box
    // positions (CR LF per break). A box position between CR and LF maps to the break.
    int toBox(int docPos) const;
    int toDoc(int boxPos) const;

    static CharFormat FromQt(const QTextCharFormat& f, const CharFormat& defaults);
    static QTextCharFormat ToQt(const CharFormat& f);

private:
    QTextCursor cursor() const;
    void setCursor(const QTextCursor& c);
    CharFormat formatAtDoc(int docPos) const;  // format of the character at docPos
    void appendRange(StyledText& out, int docStart, int docEnd) const;
    void rememberInsertion(const CharFormat& f);

    CharFormat defaults_ = StyledBox::StartFormat();
    QTextDocument* doc_;
    bool ownDoc_;
    QPointer<QTextDocument> guard_;  // a view's document may go first
    QMetaObject::Connection changed_;
    QTextCursor own_;
    std::function<QTextCursor()> getCursor_;
    std::function<void(const QTextCursor&)> setCursor_;
    // The insertion format set through the box, valid while the caret and the
    // document stay where they were when it was set.
    CharFormat insertion_;
    bool insertionSet_ = false;
    int insertionAt_ = -1;
    int insertionRevision_ = -1;
    int quiet_ = 0;  // >0 while the box itself edits: one notification at the end
};

}  // namespace varnel
