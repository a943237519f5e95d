#include "RichTextBox.h"

#include <QObject>
#include <QHash>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QThread>
#include <algorithm>

namespace varnel {

namespace {

// The Qt format of each run of a text, each distinct format made once: Sambhota text
// changes font every few characters but has only a few formats.
class QtFormats {
public:
    explicit QtFormats(const StyledText& t)
        : t_(t), made_(t.formatTable().size()), have_(t.formatTable().size(), false) {}
    const QTextCharFormat& ofRun(qsizetype run) {
        const int number = t_.runFormatNumber(run);
        if (!have_[number]) {
            made_[number] = RichTextBox::ToQt(t_.formatTable()[number]);
            have_[number] = true;
        }
        return made_[number];
    }

private:
    const StyledText& t_;
    QList<QTextCharFormat> made_;
    QList<bool> have_;
};

}  // namespace

RichTextBox::RichTextBox(QTextDocument* doc)
    : doc_(doc ? doc : new QTextDocument),
      ownDoc_(!doc),
      guard_(doc_),
      own_(doc_),
      home_(doc_->thread()) {
    if (doc_->isEmpty()) {
        QFont f(defaults_.font);
        f.setPointSizeF(defaults_.size);
        doc_->setDefaultFont(f);
    }
    connectDocument();
}

RichTextBox::~RichTextBox() {
    if (ownDoc_) {
        delete doc_;
    } else if (guard_) {
        QObject::disconnect(changed_);
        QObject::disconnect(stamping_);
    }
}

void RichTextBox::rememberPlaced(StyledText t) {
    placed_ = std::move(t);
    placedStamp_ = stamp_;
}

void RichTextBox::connectDocument() {
    // Every change, text or format, however it is made, makes the placed content stale.
    QObject::disconnect(stamping_);
    stamping_ = QObject::connect(doc_, &QTextDocument::contentsChanged, doc_, [this] {
        if (realizing_ == 0) ++stamp_;
    });
    if (ownDoc_) {
        // A document of our own has no layout (laying out is the view's cost), and
        // without one it reports only that something changed.
        changed_ = QObject::connect(doc_, &QTextDocument::contentsChanged, doc_, [this] {
            if (quiet_ > 0) return;
            insertionSet_ = false;
            notifyChange();
        });
    } else {
        // A view's document reports what changed: formatting alone is not a text change.
        changed_ = QObject::connect(doc_, &QTextDocument::contentsChange, doc_, [this](int at, int removed, int added) {
            if (quiet_ > 0) return;
            if (removed == 0 && added == 0) return;
            insertionSet_ = false;
            if (onOutsideEdit) onOutsideEdit(at, removed, added);
            notifyChange();
        });
    }
}

void RichTextBox::bindCursor(std::function<QTextCursor()> get, std::function<void(const QTextCursor&)> set) {
    getCursor_ = std::move(get);
    setCursor_ = std::move(set);
}

void RichTextBox::bindView(std::function<QTextCursor()> get, std::function<void(const QTextCursor&)> set,
                           ShowDocument show) {
    bindCursor(std::move(get), std::move(set));
    show_ = std::move(show);
}

// --- whole documents ----------------------------------------------------------------

namespace {
std::unique_ptr<QTextDocument> NewDocument(const CharFormat& defaults) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    QFont font(defaults.font);
    if (defaults.size > 0) font.setPointSizeF(defaults.size);
    doc->setDefaultFont(font);
    return doc;
}
}  // namespace

std::unique_ptr<QTextDocument> RichTextBox::BuildDocument(const StyledText& t, const CharFormat& defaults,
                                                          const std::function<void(qsizetype)>& inserted) {
    auto doc = NewDocument(defaults);
    QTextCursor c(doc.get());
    c.beginEditBlock();
    c.setBlockCharFormat(t.isEmpty() ? ToQt(defaults) : ToQt(t.runFormat(0)));
    InsertRuns(c, t, inserted);
    c.endEditBlock();
    return doc;
}

namespace {
// Inserts `text` in pieces of about 64K units, each but the last ending just after an
// LF, so that no CR LF is cut in two, telling `inserted` the units done after each.
void InsertInPieces(QTextCursor& c, QStringView text, const QTextCharFormat& format, qsizetype doneBefore,
                    const std::function<void(qsizetype)>& inserted) {
    constexpr qsizetype kPiece = 1 << 16;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.size();
        if (text.size() - at > kPiece) {
            const qsizetype lf = text.indexOf(u'\n', at + kPiece);
            if (lf >= 0) end = lf + 1;
        }
        c.insertText(QString::fromRawData(text.data() + at, end - at), format);
        at = end;
        if (inserted) inserted(doneBefore + at);
    }
}
}  // namespace

void RichTextBox::InsertRuns(QTextCursor& c, const StyledText& t, const std::function<void(qsizetype)>& inserted) {
    // Each distinct format is handed over as the document's own copy once it holds
    // it, which the document recognises at once; the run's characters are passed
    // without a copy of their own.
    QList<QTextCharFormat> made(t.formatTable().size());
    QList<bool> have(t.formatTable().size(), false);
    for (qsizetype r = 0; r < t.runCount(); ++r) {
        const int number = t.runFormatNumber(r);
        const bool first = !have[number];
        if (first) {
            made[number] = ToQt(t.formatTable()[number]);
            have[number] = true;
        }
        const QStringView text = t.runText(r);
        // The document makes one paragraph of each CR LF (and of a lone CR or LF)
        // itself, the break carrying the run's format, which is cheaper than a call
        // per paragraph.
        InsertInPieces(c, text, made[number], t.runStart(r), inserted);
        // The cursor's format is the inserted one only after a character of the run:
        // after a break it is the format of what follows in the document.
        const bool endsInBreak = !text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r' ||
                                                     text.back() == QChar::ParagraphSeparator);
        if (first && !text.isEmpty() && !endsInBreak) made[number] = c.charFormat();
    }
}

std::unique_ptr<QTextDocument> RichTextBox::BuildDeferred(const StyledText& t, const CharFormat& defaults,
                                                          std::vector<int>* starts,
                                                          const std::function<void(qsizetype)>& inserted) {
    // Only breaks as CR LF, so that each paragraph's place in `t` follows from the
    // paragraphs before it; anything else the document would cut at is left to the
    // full build.
    const QString& text = t.plainText();
    if (StyledText::HasLoneBreak(text)) return nullptr;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1) return nullptr;
    }
    auto doc = NewDocument(defaults);
    QTextCursor c(doc.get());
    const QTextCharFormat first = ToQt(t.runFormat(0));
    c.beginEditBlock();
    c.setBlockCharFormat(first);
    InsertInPieces(c, text, first, 0, inserted);
    c.endEditBlock();
    starts->clear();
    starts->reserve(size_t(doc->blockCount()));
    qsizetype at = 0;
    int k = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++k) {
        starts->push_back(int(at));
        b.setUserState(k);
        at += b.length() - 1 + 2;  // the paragraph's text and its CR LF
    }
    if (at - 2 != text.size()) return nullptr;
    return doc;
}

RichTextBox::BuiltDocument RichTextBox::buildForBox(const StyledText& t, const BuildProgress& progressed) const {
    BuiltDocument out;
    // Inserting the text takes about as long as making the paragraphs' layouts after it.
    const double insertShare = show_ ? 0.5 : 1.0;
    const double units = double(std::max<qsizetype>(1, t.length()));
    std::function<void(qsizetype)> inserted;
    if (progressed) inserted = [&](qsizetype done) { progressed(insertShare * double(done) / units); };
    if (t.runCount() >= deferFrom && !t.isEmpty()) {
        std::vector<int> starts;
        out.doc = BuildDeferred(t, defaults_, &starts, inserted);
        if (out.doc) {
            Deferred d;
            d.placed = t;
            d.left = qsizetype(starts.size());
            d.starts = std::move(starts);
            d.qt.resize(size_t(t.formatTable().size()));
            d.made.assign(size_t(t.formatTable().size()), false);
            out.deferred = std::move(d);
        }
    }
    if (!out.doc) out.doc = BuildDocument(t, defaults_, inserted);
    if (show_) {
        // A view gives every paragraph a layout object when it takes the document;
        // made here, on the building thread, they cost the window's thread nothing.
        const double positions = double(std::max(1, out.doc->characterCount()));
        int k = 0;
        for (QTextBlock b = out.doc->begin(); b.isValid(); b = b.next(), ++k) {
            b.layout();
            if (progressed && (k & 1023) == 0) progressed(insertShare + (1 - insertShare) * b.position() / positions);
        }
    }
    if (progressed) progressed(1.0);
    if (out.doc->thread() != home_) out.doc->moveToThread(home_);
    return out;
}

std::pair<int, int> RichTextBox::placedRange(const QTextBlock& b) const {
    // A deferred paragraph has not been edited: its text is still what was placed.
    const int n = deferred_->placed.length();
    const int start = std::min(deferred_->starts[size_t(b.userState())], n);
    return {start, std::min(start + b.length() - 1, n)};
}

void RichTextBox::realizeBlock(QTextCursor& c, const QTextBlock& b) {
    Deferred& d = *deferred_;
    auto qt = [&d](int number) -> const QTextCharFormat& {
        if (!d.made[size_t(number)]) {
            d.qt[size_t(number)] = ToQt(d.placed.formatTable()[number]);
            d.made[size_t(number)] = true;
        }
        return d.qt[size_t(number)];
    };
    const auto [ps, pe] = placedRange(b);
    const int at0 = b.position();
    if (ps < pe) {
        int runStart = 0;
        qsizetype r = d.placed.runIndexAt(ps, &runStart);
        for (int at = ps; at < pe; ++r) {
            const int end = std::min(d.placed.runEnd(r), pe);
            c.setPosition(at0 + (at - ps));
            c.setPosition(at0 + (end - ps), QTextCursor::KeepAnchor);
            c.setCharFormat(qt(d.placed.runFormatNumber(r)));
            at = end;
        }
    }
    // The break after the paragraph is the next one's character format.
    const QTextBlock next = b.next();
    const qsizetype breakRun = d.placed.runIndexAt(pe);
    if (next.isValid() && breakRun >= 0) {
        QTextCursor bc(next);
        bc.setBlockCharFormat(qt(d.placed.runFormatNumber(breakRun)));
    }
}

void RichTextBox::forDeferredBlocks(int docFrom, int docTo, const std::function<void(const QTextBlock&)>& fn) {
    const int last = doc_->characterCount() - 1;
    docFrom = std::clamp(docFrom, 0, last);
    docTo = std::clamp(docTo, docFrom, last);
    const QTextBlock stop = doc_->findBlock(docTo);
    for (QTextBlock b = doc_->findBlock(docFrom); b.isValid(); b = b.next()) {
        if (b.userState() >= 0) {
            fn(b);
            b.setUserState(-1);
            --deferred_->left;
        }
        if (b == stop) break;
    }
}

void RichTextBox::dropDeferredWhenDone() {
    if (deferred_ && deferred_->left == 0) deferred_.reset();
}

void RichTextBox::realize(int docFrom, int docTo) {
    if (!deferred_) return;
    QTextCursor c(doc_);
    bool editing = false;
    ++quiet_;
    ++realizing_;
    forDeferredBlocks(docFrom, docTo, [&](const QTextBlock& b) {
        if (!editing) c.beginEditBlock();
        editing = true;
        realizeBlock(c, b);
    });
    if (editing) c.endEditBlock();
    --realizing_;
    --quiet_;
    dropDeferredWhenDone();
}

void RichTextBox::realizeAround(int docStart, int docEnd) {
    if (!deferred_) return;
    realize(docStart - 1, docStart);
    realize(docEnd, docEnd + 1);
}

namespace {
// A document built on the preparing thread, with what placing it needs to know.
struct PreparedDocument : PreparedContent {
    RichTextBox::BuiltDocument built;  // built from `text`
    int length = 0;
    bool empty = true;
    CharFormat last;
};
}  // namespace

std::unique_ptr<PreparedContent> RichTextBox::prepareContent(const StyledText& t,
                                                             const BuildProgress& progressed) const {
    std::unique_ptr<PreparedContent> plain = DocumentBox::prepareContent(t);
    if (!canSwap()) return plain;
    auto p = std::make_unique<PreparedDocument>();
    p->text = std::move(plain->text);
    const StyledText& text = p->text;
    p->built = buildForBox(text, progressed);
    p->length = text.length();
    p->empty = text.isEmpty();
    if (!p->empty) p->last = text.runFormat(text.runCount() - 1);
    return p;
}

void RichTextBox::adoptContent(std::unique_ptr<PreparedContent> content) {
    auto* p = dynamic_cast<PreparedDocument*>(content.get());
    if (!p || !p->built.doc || !canSwap()) {
        DocumentBox::adoptContent(std::move(content));
        return;
    }
    if (onBeforeEdit) onBeforeEdit(0, length());
    StyledText placed = std::move(p->text);
    placeWhole(std::move(p->built), p->length, p->empty ? nullptr : &p->last);
    rememberPlaced(std::move(placed));
    setRawSelection(0, 0);
}

void RichTextBox::swapDocument(std::unique_ptr<QTextDocument> doc, bool keepPlace, std::optional<Deferred> deferred) {
    QTextDocument* old = doc_;
    const QTextCursor was = cursor();
    const int anchor = was.anchor(), position = was.position();
    if (guard_) {
        QObject::disconnect(changed_);
        doc->setUndoRedoEnabled(old->isUndoRedoEnabled());
    }
    doc_ = doc.release();
    guard_ = doc_;
    deferred_ = std::move(deferred);
    ++stamp_;  // another document: what was placed before is not its content
    if (ownDoc_) {
        delete old;
        own_ = QTextCursor(doc_);
        if (keepPlace) {
            own_.setPosition(anchor);
            own_.setPosition(position, QTextCursor::KeepAnchor);
        }
    } else {
        show_(doc_, keepPlace);
    }
    connectDocument();
}

void RichTextBox::placeWhole(BuiltDocument built, int length, const CharFormat* last) {
    ++quiet_;
    swapDocument(std::move(built.doc), false, std::move(built.deferred));
    QTextCursor end(doc_);
    end.movePosition(QTextCursor::End);
    setCursor(end);
    rememberInsertion(last ? *last : defaultFormat());
    --quiet_;
    if (onAfterEdit) onAfterEdit(0, length);
    notifyChange();
}

QTextCursor RichTextBox::cursor() const { return getCursor_ ? getCursor_() : own_; }

void RichTextBox::setCursor(const QTextCursor& c) {
    if (setCursor_) setCursor_(c);
    else own_ = c;
}

// --- formats ----------------------------------------------------------------------

CharFormat RichTextBox::FromQt(const QTextCharFormat& q, const CharFormat& defaults) {
    CharFormat f;
    const QStringList families = q.fontFamilies().toStringList();
    if (!families.isEmpty()) f.font = families.first();
    else if (q.hasProperty(QTextFormat::FontFamily)) f.font = q.stringProperty(QTextFormat::FontFamily);
    if (q.hasProperty(QTextFormat::FontPointSize)) f.size = q.fontPointSize();
    if (q.hasProperty(QTextFormat::ForegroundBrush) && q.foreground().style() != Qt::NoBrush)
        f.color = int(q.foreground().color().rgb() & 0xFFFFFF);
    f.bold = q.hasProperty(QTextFormat::FontWeight) && q.fontWeight() >= QFont::DemiBold;
    f.italic = q.fontItalic();
    f.underline = q.fontUnderline();
    f.strike = q.fontStrikeOut();
    return f.withDefaults(defaults);
}

QTextCharFormat RichTextBox::ToQt(const CharFormat& f) {
    QTextCharFormat q;
    if (!f.font.isEmpty()) q.setFontFamilies(QStringList{f.font});
    if (f.size > 0) q.setFontPointSize(f.size);
    if (f.color != kAutoColor) q.setForeground(QColor::fromRgb(QRgb(0xFF000000u | unsigned(f.color))));
    if (f.bold) q.setFontWeight(QFont::Bold);
    if (f.italic) q.setFontItalic(true);
    if (f.underline) q.setFontUnderline(true);
    if (f.strike) q.setFontStrikeOut(true);
    return q;
}

CharFormat RichTextBox::defaultFormat() const { return defaults_; }

// --- positions --------------------------------------------------------------------

int RichTextBox::length() const {
    return doc_->characterCount() - 1 + doc_->blockCount() - 1;
}

int RichTextBox::toBox(int docPos) const {
    docPos = std::clamp(docPos, 0, doc_->characterCount() - 1);
    return docPos + doc_->findBlock(docPos).blockNumber();
}

int RichTextBox::toDoc(int boxPos) const {
    if (boxPos <= 0) return 0;
    // The last block whose box start (position + number of breaks before it) <= boxPos.
    int lo = 0, hi = doc_->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (doc_->findBlockByNumber(mid).position() + mid <= boxPos) lo = mid;
        else hi = mid - 1;
    }
    const QTextBlock b = doc_->findBlockByNumber(lo);
    const int end = b.position() + b.length() - 1;  // the block's separator
    return std::min(boxPos - lo, end);
}

// --- reading ----------------------------------------------------------------------

QString RichTextBox::text() const {
    if (placed_ && placedStamp_ == stamp_) return placed_->plainText();
    QString raw = doc_->toRawText();
    // The raw text ends without the document's final separator.
    QString out;
    out.reserve(raw.size() + doc_->blockCount());
    for (QChar c : raw) {
        if (c == QChar::ParagraphSeparator) out += QStringLiteral("\r\n");
        else out += c;
    }
    return out;
}

void RichTextBox::appendRange(StyledText& out, int docStart, int docEnd) const {
    const CharFormat defaults = defaultFormat();
    // Each of the document's formats is read once: a Sambhota document has a fragment
    // every few characters but only a few formats.
    QHash<int, int> numbers;  // the document's format index -> out's format number
    auto number = [&](int index, auto format) {
        auto it = numbers.constFind(index);
        if (it == numbers.constEnd()) it = numbers.insert(index, out.internFormat(FromQt(format(), defaults)));
        return it.value();
    };
    // A long range reads its characters from one copy of the document's text (whose
    // indexes are document positions) rather than a copy per fragment.
    const QString raw = docEnd - docStart > 65536 ? doc_->toRawText() : QString();
    for (QTextBlock b = doc_->findBlock(docStart); b.isValid() && b.position() <= docEnd; b = b.next()) {
        if (deferred_ && b.userState() >= 0) {
            // A deferred paragraph: its text and the break after it as placed.
            const auto [ps, pe] = placedRange(b);
            const int at0 = b.position(), sep = at0 + b.length() - 1;
            const int a = std::max(at0, docStart), e = std::min(sep, docEnd);
            if (e > a) out.append(deferred_->placed.mid(ps + (a - at0), e - a));
            if (b.next().isValid() && sep >= docStart && sep < docEnd) out.append(deferred_->placed.mid(pe, 2));
            continue;
        }
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int fs = frag.position(), fe = fs + frag.length();
            if (fe <= docStart || fs >= docEnd) continue;
            const int a = std::max(fs, docStart), e = std::min(fe, docEnd);
            const int format = number(frag.charFormatIndex(), [&] { return frag.charFormat(); });
            if (!raw.isNull()) {
                out.append(QStringView(raw).sliced(a, e - a), format);
            } else {
                const QString text = frag.text();
                out.append(QStringView(text).sliced(a - fs, e - a), format);
            }
        }
        const int sep = b.position() + b.length() - 1;
        const QTextBlock next = b.next();
        if (next.isValid() && sep >= docStart && sep < docEnd)
            out.append(QStringView(u"\r\n"), number(next.charFormatIndex(), [&] { return next.charFormat(); }));
    }
}

StyledText RichTextBox::content() const {
    if (placed_ && placedStamp_ == stamp_) return *placed_;
    placed_.reset();
    StyledText out;
    appendRange(out, 0, doc_->characterCount() - 1);
    return out;
}

StyledText RichTextBox::contentRange(int start, int len) const {
    StyledText out;
    if (len <= 0) return out;
    if (start == 0 && len >= length() && placed_ && placedStamp_ == stamp_) return *placed_;
    const int a = toDoc(start), e = toDoc(start + len);
    if (e > a) appendRange(out, a, e);
    return out;
}

CharFormat RichTextBox::formatAtDoc(int docPos) const {
    const CharFormat defaults = defaultFormat();
    const QTextBlock b = doc_->findBlock(docPos);
    if (!b.isValid()) return defaults;
    if (deferred_ && b.userState() >= 0) {
        // As the full document would say: a character's own format, a break's (CR LF)
        // after a paragraph, the last character's at the end, the break before an
        // empty last paragraph.
        const StyledText& t = deferred_->placed;
        const auto [ps, pe] = placedRange(b);
        const int at = ps + (docPos - b.position());
        if (at < pe) return t.formatAt(at);
        if (b.next().isValid()) return t.formatAt(pe);
        if (pe > ps) return t.formatAt(pe - 1);
        return ps >= 2 ? t.formatAt(ps - 2) : defaults;
    }
    if (docPos == b.position() + b.length() - 1) {
        // A separator: its format is the next block's character format.
        const QTextBlock next = b.next();
        if (next.isValid()) return FromQt(next.charFormat(), defaults);
        if (b.length() > 1) return formatAtDoc(docPos - 1);  // end of the document
        return FromQt(b.charFormat(), defaults);
    }
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (docPos >= frag.position() && docPos < frag.position() + frag.length())
            return FromQt(frag.charFormat(), defaults);
    }
    return defaults;
}

// --- editing ----------------------------------------------------------------------

void RichTextBox::replaceRange(int start, int len, const StyledText& t) {
    const int n = length();
    start = std::clamp(start, 0, n);
    len = std::clamp(len, 0, n - start);
    const bool whole = start == 0 && len == n;
    if (onBeforeEdit) onBeforeEdit(start, len);
    if (whole && canSwap()) {
        placeWhole(buildForBox(t), t.length(), t.isEmpty() ? nullptr : &t.runFormat(t.runCount() - 1));
        return;
    }
    realizeAround(toDoc(start), toDoc(start + len));
    ++quiet_;
    // Replacing the whole content keeps no undo history: it would hold a copy of the
    // old document.
    const bool undo = doc_->isUndoRedoEnabled();
    if (whole && undo) doc_->setUndoRedoEnabled(false);
    QTextCursor c(doc_);
    c.beginEditBlock();
    c.setPosition(toDoc(start));
    c.setPosition(toDoc(start + len), QTextCursor::KeepAnchor);
    if (c.hasSelection()) c.removeSelectedText();
    if (whole) {
        // An emptied document starts over with a plain first block.
        c.setBlockCharFormat(t.isEmpty() ? ToQt(defaultFormat()) : ToQt(t.runFormat(0)));
    }
    InsertRuns(c, t);
    c.endEditBlock();
    if (whole && undo) doc_->setUndoRedoEnabled(true);
    const int caret = c.position();
    QTextCursor sel(doc_);
    sel.setPosition(caret);
    setCursor(sel);
    if (!t.isEmpty()) rememberInsertion(t.runFormat(t.runCount() - 1));
    else if (doc_->isEmpty()) rememberInsertion(defaultFormat());
    else insertionSet_ = false;
    --quiet_;
    if (onAfterEdit) onAfterEdit(start, toBox(caret) - start);
    notifyChange();
}

void RichTextBox::formatRange(int start, int len, const std::function<void(CharFormat&)>& f) {
    const int n = length();
    start = std::clamp(start, 0, n);
    len = std::clamp(len, 0, n - start);
    if (len == 0) return;
    if (onBeforeEdit) onBeforeEdit(start, len);
    // f runs once for each distinct format; neighbouring runs that come to share a
    // format are applied as one.
    const StyledText changed = contentRange(start, len).withFormats([&](const CharFormat& old) {
        CharFormat nf = old;
        f(nf);
        return nf;
    });
    if (len == n && canSwap()) {
        // Every character (grow, shrink): a fresh document with the new formats, the
        // caret, selection and view where they were.
        BuiltDocument fresh;
        const auto build = [&] { fresh = buildForBox(changed); };
        if (runWork) runWork(build);
        else build();
        ++quiet_;
        swapDocument(std::move(fresh.doc), true, std::move(fresh.deferred));
        rememberPlaced(changed);
        --quiet_;
        insertionSet_ = false;
        if (onAfterEdit) onAfterEdit(start, len);
        return;
    }
    // Paragraphs cut by the range get their formats first; those wholly inside get
    // every character's format from the loop below.
    const int docStart = toDoc(start), docEnd = toDoc(start + len);
    realizeAround(docStart, docEnd);
    ++quiet_;
    QTextCursor c(doc_);
    c.beginEditBlock();
    QtFormats made(changed);
    int pos = toDoc(start);
    for (qsizetype r = 0; r < changed.runCount(); ++r) {
        const QTextCharFormat& q = made.ofRun(r);
        const QStringView text = changed.runText(r);
        // The run's length in document positions: each CR LF is one separator.
        const int docLen = int(text.size()) - int(text.count(u"\r\n"));
        c.setPosition(pos);
        c.setPosition(pos + docLen, QTextCursor::KeepAnchor);
        c.setCharFormat(q);
        // setCharFormat leaves the separators' block formats to the blocks that follow.
        for (QTextBlock b = doc_->findBlock(pos); b.isValid() && b.position() <= pos + docLen; b = b.next()) {
            const int sep = b.position() + b.length() - 1;
            if (sep >= pos && sep < pos + docLen && b.next().isValid()) {
                QTextCursor bc(b.next());
                bc.setBlockCharFormat(q);
            }
        }
        pos += docLen;
    }
    c.endEditBlock();
    // The paragraphs inside have every character's format now.
    if (deferred_) forDeferredBlocks(docStart, docEnd, [](const QTextBlock&) {});
    dropDeferredWhenDone();
    --quiet_;
    insertionSet_ = false;
    if (onAfterEdit) onAfterEdit(start, len);
}

// --- selection --------------------------------------------------------------------

int RichTextBox::rawSelStart() const {
    return toBox(cursor().selectionStart());
}

int RichTextBox::rawSelLength() const {
    const QTextCursor c = cursor();
    return toBox(c.selectionEnd()) - toBox(c.selectionStart());
}

void RichTextBox::setRawSelection(int start, int len) {
    const int n = length();
    start = std::clamp(start, 0, n);
    len = std::clamp(len, 0, n - start);
    // At the end of the document the caret keeps the format it had; elsewhere an empty
    // selection takes the next character's.
    const CharFormat before = insertionFormat();
    QTextCursor c(doc_);
    c.setPosition(toDoc(start));
    if (len > 0) c.setPosition(toDoc(start + len), QTextCursor::KeepAnchor);
    setCursor(c);
    insertionSet_ = false;
    if (len == 0) rememberInsertion(n == 0 ? defaultFormat() : start < n ? formatAtDoc(toDoc(start)) : before);
}

void RichTextBox::rememberInsertion(const CharFormat& f) {
    insertion_ = f;
    insertionSet_ = true;
    const QTextCursor c = cursor();
    insertionAt_ = c.hasSelection() ? -1 : c.position();
    QTextCursor v = c;
    if (getCursor_ && !c.hasSelection()) {
        // Text typed next takes the same format.
        v.setCharFormat(ToQt(f));
        setCursor(v);
    }
}

CharFormat RichTextBox::insertionFormat() const {
    const QTextCursor c = cursor();
    if (insertionSet_ && !c.hasSelection() && c.position() == insertionAt_) return insertion_;
    const int n = doc_->characterCount() - 1;
    if (n == 0) return defaultFormat();
    const int p = c.selectionStart();
    // The next character's format, or the last character's at the end.
    return formatAtDoc(p < n ? p : n - 1);
}

void RichTextBox::setInsertionFormat(const CharFormat& f) {
    rememberInsertion(f);
}

}  // namespace varnel
