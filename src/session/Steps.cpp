#include "Steps.h"

#include <cmath>

#include "sort/TibetanSort.h"
#include "text/InterfaceLines.h"

namespace varnel {

void SessionProgress::begin(qint64 total) {
    total_ = total;
    s_.ProgressBegin(int(qMin<qint64>(total, INT32_MAX)), int(qMax<qint64>(1, qMin<qint64>(total, INT32_MAX))));
    s_.progressPos = 0;
}

void SessionProgress::advance(qint64 done) {
    s_.progressPos = int(qMin<qint64>(done, INT32_MAX));
    s_.ProgressPercent(done, total_);
    s_.Yield();
}

ConvertOptions SessionConvertOptions(const Session& s, Encoding source, Encoding target) {
    ConvertOptions o;
    o.source = source;
    o.target = target;
    o.mode = s.separateEncodings() ? ConversionMode::SeparateEncodings
             : s.separateScripts() ? ConversionMode::SeparateScripts
                                   : ConversionMode::Plain;
    // The panel's text picks the Dedris family only when it reads exactly "Dedris";
    // anything else (a typed "dedris" too) writes the Ededris family.
    o.dedrisVariant = s.dedrisVariant() == u"Dedris" ? DedrisVariant::Dedris : DedrisVariant::Ededris;
    o.markerFont = CanonicalFont(source);
    o.fallback = s.editor().defaultFormat();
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
    s.ShowStatusText(PairCode(source, target));
    DocumentBox& e = s.editor();
    const ConvertOptions options = SessionConvertOptions(s, source, target);
    const int selStart = s.selectionOnly ? e.selStart() : 0;
    const int selLength = s.selectionOnly ? e.selLength() : e.length();
    const StyledText input = s.selectionOnly ? e.selContent() : e.content();

    s.ShowProgressStrip();
    SessionProgress progress(s);
    ConversionResult r = Convert(input, options, &progress);
    s.ProgressFinish(true);
    s.HideProgressStrip();
    if (r.cancelled) {
        s.busy = wasBusy;
        return true;
    }
    s.lastReport = r.report;
    s.lastReport.shift(selStart);

    // The converted text is set in the target's font; the boxes follow it.
    const bool separating = options.mode != ConversionMode::Plain;
    if (target == Encoding::Himalaya) {
        if (!(IsFontFamily(source) && separating)) s.setFontBox(kHimalayaFont);
        if (!IsFontFamily(source)) s.setSizeBox(QStringLiteral("24"));
    } else if (!IsFontFamily(target)) {
        s.setFontBox(CanonicalFont(target));
        if (!separating) s.setSizeBox(QStringLiteral("24"));
    }
    e.replaceRange(selStart, selLength, r.text);
    // A font family's text changes font from stack to stack: the box shows the first.
    if (IsFontFamily(target))
        s.setFontBox(r.text.isEmpty() ? e.defaultFormat().font : r.text.runFormat(0).font);
    s.workText = r.text.plainText();
    s.setSourceChoice(EncodingIndex(target));
    // What did not convert is counted in the status line.
    if (!s.lastReport.isEmpty()) s.ShowStatusMessage(line::kUnconverted, QString::number(s.lastReport.occurrences()));
    s.busy = wasBusy;
    return true;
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
        s_.PlaceProgressMarker(left);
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
    s.selectionOnly = e.selLength() > 0 && !e.selText().isEmpty();
    CaptureText(s, e);
    const QString text = convert(s.workText);
    if (!s.selectionOnly) e.clear();
    BuildFontSwitchedRtf(s, text);
}

}  // namespace

void px(Session& s) {
    if (s.workText.isEmpty()) return;
    const bool wasBusy = s.busy;
    s.busy = true;

    // The selection the Sort command captured; pending interface events run during the
    // sort, so it is taken now and put back before the sorted lines replace it.
    const int selStart = s.editor().selStart();
    const int selLength = s.editor().selLength();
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
        s.progressPos = int(j);
        sweep.place(j, r, j == r);
    };
    // Held by its own reference: the sort reads it in place while events run.
    const QString input = s.workText;
    s.workText = SortTibetanLines(input, tables, &progress);

    if (s.selectionOnly) {
        // Only the captured selection is replaced; the rest of the document stays.
        s.editor().setSelection(selStart, selLength);
        if (s.fontBox().toUpper().contains(u"HIMA"))
            BuildFontSwitchedRtf(s, s.workText);
        else
            s.editor().setSelText(s.workText);
    } else {
        ShowWorkText(s);
    }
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
