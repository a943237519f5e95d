#include "Px.h"

#include <cmath>

#include "TibetanSort.h"

namespace varnel {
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

}  // namespace varnel
