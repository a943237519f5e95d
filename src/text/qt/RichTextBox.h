#pragma once
// DocumentBox on a QTextDocument: the editor window's document. Positions count a
// paragraph break as CR LF (the document holds one separator per block, so positions
// are mapped); the caret is at 0 after a load; changes are notified synchronously,
// those the user types as well as those made through the box.
//
// A whole new content (a load, a whole-document conversion, a format change of every
// character) is built into a fresh document with no layout, off to the side, and
// swapped in: inserting it into a shown document would lay out every fragment. The
// fresh document can be built on a worker thread (prepareContent).
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "text/DocumentBox.h"

class QTextBlock;
class QThread;

namespace varnel {

class RichTextBox : public DocumentBox {
public:
    explicit RichTextBox(QTextDocument* doc = nullptr);
    ~RichTextBox() override;
    QTextDocument* document() const { return doc_; }

    // Binds the selection to a view's cursor (the editor widget's); without it the box
    // keeps its own cursor on the document.
    void bindCursor(std::function<QTextCursor()> get, std::function<void(const QTextCursor&)> set);
    // As bindCursor, and a whole new content is shown by handing its document (built
    // without a layout, parentless) to `show`, which gives it a layout, makes it the
    // view's document and takes it over together with the one it had. With `keepPlace`
    // the text is the same as before (only formats changed): the view keeps its caret,
    // selection and scroll position. Without a `show`, a view's document is edited in
    // place.
    using ShowDocument = std::function<void(QTextDocument* doc, bool keepPlace)>;
    void bindView(std::function<QTextCursor()> get, std::function<void(const QTextCursor&)> set, ShowDocument show);
    // Runs the building of a whole new document (grow or shrink over everything); the
    // window runs it on a worker while it keeps answering. Unset, it runs here.
    std::function<void(const std::function<void()>&)> runWork;
    // Called by setBusyPointer; the window shows the pointer.
    std::function<void(bool)> onBusyPointer;

    // Watchers of every change, for undo. A change made through the box is told twice:
    // before it, with the range about to be replaced or reformatted (box positions),
    // and after it, with the range's new length. A change made to the document by
    // anything else (the user typing in the view) is told after it, in document
    // positions, as the document reports it: `removed` characters at `position`
    // became `added` characters.
    std::function<void(int start, int length)> onBeforeEdit;
    std::function<void(int start, int newLength)> onAfterEdit;
    std::function<void(int position, int removed, int added)> onOutsideEdit;
    void setBusyPointer(bool busy) override {
        if (onBusyPointer) onBusyPointer(busy);
    }

    // The document is built here, on the calling thread, and handed to the box's.
    std::unique_ptr<PreparedContent> prepareContent(const StyledText& t,
                                                    const BuildProgress& progressed = {}) const override;
    void adoptContent(std::unique_ptr<PreparedContent> content) override;
    // A document holding `t` (breaks as CR LF) with its formats, without a layout and
    // without undo; any thread may build one.
    static std::unique_ptr<QTextDocument> BuildDocument(const StyledText& t, const CharFormat& defaults,
                                                        const std::function<void(qsizetype units)>& inserted = {});

    // A whole content of at least this many runs is placed with its formats deferred:
    // the document gets the text at once (one run per paragraph costs Qt about a
    // microsecond a run, a Sambhota book has a million), and a paragraph takes its
    // formats from the placed content when it is first shown or edited. What the box
    // reads (content, formats) comes from the placed content for the paragraphs still
    // deferred, so nothing outside the box sees the difference. Tests lower it.
    static constexpr qsizetype kDeferFrom = 20000;
    qsizetype deferFrom = kDeferFrom;
    // The deferred formats of the document: the content as placed, and where each of
    // its paragraphs (by number as built) starts in it. A paragraph whose user state
    // is its number still has the first run's format throughout; -1: its own formats.
    struct Deferred {
        StyledText placed;
        std::vector<int> starts;
        qsizetype left = 0;  // paragraphs still deferred
        std::vector<QTextCharFormat> qt;  // Qt's form of each of placed's formats, made on first use
        std::vector<bool> made;
    };
    // A document for `t`, with its formats deferred when it has many runs, and with a
    // layout object for each paragraph when it is for a view.
    struct BuiltDocument {
        std::unique_ptr<QTextDocument> doc;
        std::optional<Deferred> deferred;
    };

    bool hasDeferredFormats() const { return bool(deferred_); }
    // Gives their formats to the deferred paragraphs among those holding document
    // positions `docFrom` .. `docTo`; quietly (formats as placed are no change).
    void realize(int docFrom, int docTo);
    // Before an edit of document positions docStart .. docEnd: the paragraphs that
    // the edit changes or joins (those at both ends and their neighbours) get their
    // formats; paragraphs wholly inside go unchanged or vanish.
    void realizeAround(int docStart, int docEnd);
    // Inserts `t` at `c`, a run at a time (a long run in pieces of about 64K units that
    // end with a break); each CR LF becomes a new block whose separator takes the run's
    // format. `inserted`, when given, hears the units of `t` inserted so far after
    // every piece.
    static void InsertRuns(QTextCursor& c, const StyledText& t,
                           const std::function<void(qsizetype units)>& inserted = {});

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
    bool canSwap() const { return ownDoc_ || bool(show_); }
    void connectDocument();
    BuiltDocument buildForBox(const StyledText& t, const BuildProgress& progressed = {}) const;
    static std::unique_ptr<QTextDocument> BuildDeferred(const StyledText& t, const CharFormat& defaults,
                                                        std::vector<int>* starts,
                                                        const std::function<void(qsizetype units)>& inserted);
    // Lays the placed formats on deferred paragraph `b` (its characters and the break
    // after it).
    void realizeBlock(QTextCursor& c, const QTextBlock& b);
    // Calls fn on each paragraph still deferred among those holding document positions
    // docFrom .. docTo (clamped), then counts it as having its formats; and forgets
    // the deferred content once no paragraph is left.
    void forDeferredBlocks(int docFrom, int docTo, const std::function<void(const QTextBlock&)>& fn);
    void dropDeferredWhenDone();
    // The range of the placed content that deferred paragraph `b` holds (its text,
    // without the break after it).
    std::pair<int, int> placedRange(const QTextBlock& b) const;

    // Makes `doc` the box's document; see bindView for keepPlace. `deferred`: its
    // deferred formats.
    void swapDocument(std::unique_ptr<QTextDocument> doc, bool keepPlace, std::optional<Deferred> deferred = {});
    // The end of a whole replacement by a document of `length` box positions whose
    // last format is `last` (none when empty): caret at the end, change told.
    void placeWhole(BuiltDocument built, int length, const CharFormat* last);

    CharFormat defaults_ = StyledBox::StartFormat();
    QTextDocument* doc_;
    bool ownDoc_;
    QPointer<QTextDocument> guard_;  // a view's document may go first
    QMetaObject::Connection changed_;
    // The content as last placed whole (a load, a conversion, grow or shrink), valid
    // while the document has not changed since: reading a book-sized content back from
    // the document walks every fragment, which the next whole-document command would
    // otherwise pay for on the window's thread.
    QMetaObject::Connection stamping_;
    quint64 stamp_ = 0;  // counts the document's changes
    mutable std::optional<StyledText> placed_;
    mutable quint64 placedStamp_ = 0;
    void rememberPlaced(StyledText t);
    QTextCursor own_;
    std::function<QTextCursor()> getCursor_;
    std::function<void(const QTextCursor&)> setCursor_;
    ShowDocument show_;
    QThread* home_;  // the thread the box and its documents live in
    // The insertion format set through the box, valid while the caret and the
    // document stay where they were when it was set.
    CharFormat insertion_;
    bool insertionSet_ = false;
    int insertionAt_ = -1;
    int insertionRevision_ = -1;
    int quiet_ = 0;  // >0 while the box itself edits: one notification at the end
    std::optional<Deferred> deferred_;
    int realizing_ = 0;  // >0 while deferred formats are laid on: not a change
};

}  // namespace varnel
