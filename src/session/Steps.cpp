#include "Steps.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "sort/TibetanSort.h"
#include "text/InterfaceLines.h"
#include "text/RtfEscapes.h"

namespace varnel {

ConvertOptions SessionConvertOptions(const Session& s, Encoding source, Encoding target) {
    ConvertOptions o;
    o.source = source;
    o.target = target;
    o.mode = s.choices.mode();
    o.dedrisVariant = s.choices.dedrisVariant();
    o.markerFont = CanonicalFont(source);
    o.fallback = s.editor().defaultFormat();
    o.markConverted = s.choices.markConverted;
    return o;
}

bool RunRoute(Session& s, Encoding source, Encoding target) {
    if (!HasRoute(source, target)) return false;
    // A font family's text means something only through its fonts: an empty editor has
    // none, and the route leaves the editor, WorkText and the choices as they are.
    if (IsFontFamily(source) && s.editor().length() == 0) return true;
    const bool wasBusy = s.busy;
    s.busy = true;
    s.cancelRequested = false;
    s.status.showText(PairCode(source, target));
    DocumentBox& e = s.editor();
    const ConvertOptions options = SessionConvertOptions(s, source, target);
    const int selStart = s.choices.selectionOnly ? e.selStart() : 0;
    const int selLength = s.choices.selectionOnly ? e.selLength() : e.length();
    const StyledText input = s.choices.selectionOnly ? e.selContent() : e.content();

    s.progress.show();
    ConversionResult r;
    // Where the work runs on a worker, a whole document's result is made ready for the
    // editor there too, and then placed in one operation.
    std::unique_ptr<PreparedContent> prepared;
    const bool whole = !s.choices.selectionOnly && s.runWork;
    s.Run([&](ProgressSink& progress) {
        r = Convert(input, options, &progress);
        if (whole && !r.cancelled) prepared = e.prepareContent(r.text);
    });
    s.progress.finish(true);
    s.progress.hide();
    if (r.cancelled) {
        s.status.showMessage(line::kCancelled);
        s.busy = wasBusy;
        return true;
    }
    s.doc.lastReport = r.report;
    s.doc.lastReport.shift(selStart);

    // The converted text is set in the target's font; the boxes follow it.
    const bool separating = options.mode != ConversionMode::Plain;
    if (target == Encoding::Himalaya) {
        if (!(IsFontFamily(source) && separating)) s.doc.setFontBox(kHimalayaFont);
        if (!IsFontFamily(source)) s.doc.setSizeBox(QStringLiteral("24"));
    } else if (!IsFontFamily(target)) {
        s.doc.setFontBox(CanonicalFont(target));
        if (!separating) s.doc.setSizeBox(QStringLiteral("24"));
    }
    if (prepared) e.adoptContent(std::move(prepared));
    else e.replaceRange(selStart, selLength, r.text);
    // A font family's text changes font from stack to stack: the box shows the first.
    if (IsFontFamily(target))
        s.doc.setFontBox(r.text.isEmpty() ? e.defaultFormat().font : r.text.runFormat(0).font);
    s.doc.workText = r.text.plainText();
    s.choices.setSource(target);
    // What did not convert is counted in the status line.
    if (!s.doc.lastReport.isEmpty()) s.status.showMessage(line::kUnconverted, QString::number(s.doc.lastReport.occurrences()));
    s.busy = wasBusy;
    return true;
}

bool SelectNextUnconverted(Session& s) {
    const std::vector<UnconvertedItem> items = s.doc.lastReport.items();
    if (items.empty()) return false;
    // Most characters start no item: a table of first units rejects them at once.
    std::vector<bool> starts(0x10000, false);
    QSet<QString> texts;
    std::vector<qsizetype> lengths;
    for (const UnconvertedItem& i : items) {
        if (i.text.isEmpty()) continue;
        starts[i.text.at(0).unicode()] = true;
        texts.insert(i.text);
        if (std::find(lengths.begin(), lengths.end(), i.text.size()) == lengths.end()) lengths.push_back(i.text.size());
    }
    std::sort(lengths.rbegin(), lengths.rend());
    DocumentBox& e = s.editor();
    const QString text = e.text();
    const auto matchAt = [&](qsizetype p) -> qsizetype {
        if (!starts[text.at(p).unicode()]) return 0;
        for (qsizetype n : lengths)
            if (p + n <= text.size() && texts.contains(QStringView(text).mid(p, n).toString())) return n;
        return 0;
    };
    // From just after the selection's start, so that repeating the command moves on.
    const qsizetype from = std::min<qsizetype>(text.size(), e.selLength() > 0 ? e.selStart() + 1 : e.selStart());
    for (qsizetype pass = 0; pass < 2; ++pass) {
        const qsizetype begin = pass == 0 ? from : 0, end = pass == 0 ? text.size() : from;
        for (qsizetype p = begin; p < end; ++p) {
            if (const qsizetype n = matchAt(p)) {
                e.setSelection(int(p), int(n));
                return true;
            }
        }
    }
    return false;
}

namespace {

// Places the marker at done × (strip width ÷ count) − marker width. The strip is a few
// thousand twips wide, so the marker is only moved when it lands on another whole twip,
// and always at the end of a sweep.
class MarkerSweep {
public:
    explicit MarkerSweep(Session& s) : s_(s) {}
    void place(qsizetype done, qsizetype count, bool last) {
        const double left = double(done) * (double(kStripWidth) / double(count)) - kMarkerWidth;
        const double whole = std::floor(left);
        if (!last && whole == lastWhole_) return;
        lastWhole_ = whole;
        s_.progress.placeMarker(left);
    }
    void restart() { lastWhole_ = -1e9; }

private:
    Session& s_;
    double lastWhole_ = -1e9;
};

// The selection (or the whole text) converted by `convert` and put back in the
// font-switched form.
template <class Fn>
void ConvertSelectionOrText(Session& s, Fn convert) {
    DocumentBox& e = s.editor();
    s.choices.selectionOnly = e.selLength() > 0 && !e.selText().isEmpty();
    CaptureText(s, e);
    const QString text = convert(s.doc.workText);
    if (!s.choices.selectionOnly) e.clear();
    BuildFontSwitchedRtf(s, text);
}

// The sorted WorkText in place of the captured selection, or of the whole content.
void ShowSorted(Session& s, int selStart, int selLength) {
    if (s.choices.selectionOnly) {
        // Only the captured selection is replaced; the rest of the document stays.
        s.editor().setSelection(selStart, selLength);
        if (ShowsFontSwitched(s))
            BuildFontSwitchedRtf(s, s.doc.workText);
        else
            s.editor().setSelText(s.doc.workText);
    } else {
        ShowWorkText(s);
    }
}

}  // namespace

void px(Session& s) {
    if (s.doc.workText.isEmpty()) return;
    const bool wasBusy = s.busy;
    s.busy = true;

    // The selection the Sort command captured; pending interface events run during the
    // sort, so it is taken now and put back before the sorted lines replace it.
    const int selStart = s.editor().selStart();
    const int selLength = s.editor().selLength();
    if (s.runWork) {
        // On a worker: the lines read fill the first quarter of the strip, the entries
        // written the second, and making the sorted document ready for the editor (as
        // long as the sort, for a whole document) the second half.
        const QString input = s.doc.workText;
        QString sorted;
        // A whole document's sorted text is made ready for the editor on the worker
        // too, as ShowWorkText would show it: font-switched runs under a Himalaya font
        // box, otherwise plain text, from the editor's default format.
        const bool whole = !s.choices.selectionOnly;
        const bool switched = ShowsFontSwitched(s);
        const CharFormat base = s.editor().defaultFormat();
        const DocumentBox& editor = s.editor();
        std::unique_ptr<PreparedContent> prepared;
        s.Run([&](ProgressSink& p) {
            constexpr qint64 scale = ProgressShare::kScale;
            // The sort's share: half the strip when a document is made after it.
            const qint64 part = whole ? scale / 4 : scale / 2;
            p.begin(scale);
            SortProgress progress;
            progress.lineRead = [&](qsizetype i, qsizetype m) { p.advance((i + 1) * part / std::max<qsizetype>(1, m)); };
            progress.entryWritten = [&](qsizetype j, qsizetype r) {
                p.advance(part + j * part / std::max<qsizetype>(1, r));
            };
            progress.cancelled = [&p] { return p.cancelled(); };
            sorted = SortTibetanLines(input, SortTables::Load(), &progress);
            if (whole && !sorted.isNull() && !p.cancelled())
                prepared = editor.prepareContent(switched ? FontSwitchedRuns(sorted, base) : StyledText(sorted, base),
                                                 [&](double done) { p.advance(2 * part + qint64(done * double(2 * part))); });
        });
        if (sorted.isNull() || (whole && !prepared)) {
            // Cancelled: the document stays as it was.
            s.status.showMessage(line::kCancelled);
            s.busy = wasBusy;
            return;
        }
        s.doc.workText = std::move(sorted);
        if (prepared) s.editor().adoptContent(std::move(prepared));
        else ShowSorted(s, selStart, selLength);
        s.busy = wasBusy;
        return;
    }
    const SortTables tables = SortTables::Load();
    MarkerSweep sweep(s);
    SortProgress progress;
    progress.lineRead = [&](qsizetype i, qsizetype m) {
        s.Yield();
        sweep.place(i, m, i + 1 == m);
        if (i + 1 == m) sweep.restart();
    };
    progress.entryWritten = [&](qsizetype j, qsizetype r) {
        s.Yield();
        s.progress.pos = int(j);
        sweep.place(j, r, j == r);
    };
    // Held by its own reference: the sort reads it in place while events run.
    const QString input = s.doc.workText;
    s.doc.workText = SortTibetanLines(input, tables, &progress);
    ShowSorted(s, selStart, selLength);
    s.busy = wasBusy;
}

void ExtensionToBasic(Session& s) {
    const ExtensionTable table = LoadExtensionTable();
    ConvertSelectionOrText(s, [&](const QString& t) { return ExtensionTextToBasic(table, t); });
}

void BasicToExtension(Session& s) {
    const ExtensionTable table = LoadExtensionTable();
    ConvertSelectionOrText(s, [&](const QString& t) { return BasicTextToExtension(table, t); });
}

void SwapHgVariant(Session& s, HgVariant direction) {
    DocumentBox& e = s.editor();
    e.setText(SwapHgVariantText(e.text(), direction));
    e.setSelection(0, e.length());
    e.setSelFontName(direction == HgVariant::ToJbhgzwbz ? QStringLiteral("JBHGZWBZ") : QStringLiteral("A-Tibetan"));
    e.setSelFontSize(24);
    e.setSelection(0, 0);
}

}  // namespace varnel
