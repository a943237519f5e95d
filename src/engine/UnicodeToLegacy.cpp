// Unicode Tibetan to a legacy font encoding (BZD, TY, FZ, HG). The text is cut into
// blocks that end on a syllable boundary just past their 1000th unit, each block is
// segmented longest match first (7 units down to 1), and the output is set in the
// target font (plain), or in runs by script (separate scripts: printable ASCII in
// Tahoma, the rest in 宋体; separate encodings: ASCII and CJK in 宋体, the rest in
// Tahoma). Tibetan output in a large font (FZ, HG) is 22 points in plain mode and 24
// in the separating modes; everything else is 12.
#include <QStringView>

#include "engine/LegacyTables.h"
#include "engine/Route.h"
#include "engine/StepSupport.h"
#include "engine/TextMapping.h"

namespace varnel {
namespace {

bool IsLargeFont(const QString& font) {
    return font.startsWith(u"方正藏文") || font.startsWith(u"JBHGZW") || font == u"A-Tibetan";
}

// Progress of a text without a whole chunk: one caption per step of the walk.
class StepReporter {
public:
    StepReporter(Session& s, int n) : s_(s), n_(n) {
        s.progressTotal = n;
        if (n > 0) s.progressStep = float(kStripWidth / n);
        s.PlaceProgressMarker(-(kMarkerWidth / 2.0));
        s.SetProgressCaption(QStringLiteral("0%"));
    }
    void operator()(int p) {
        s_.progressPos = p;
        const int pct = int(qint64(p) * 100 / n_);
        if (pct != last_) {
            s_.ProgressPercent(p, n_);
            last_ = pct;
        }
    }

private:
    Session& s_;
    int n_;
    int last_ = 0;
};

StyledText ConvertLegacyBlocks(Session& s, Encoding target, const QString& targetFont, QStringView text,
                               bool runsDriver) {
    const ReverseTable table = ReverseTable::Load(EncodingCode(target));
    const bool encodingsMode = s.separateEncodings();
    const int total = int(text.size());
    const std::vector<int> blocks = CutLegacyBlocks(text, runsDriver);
    const int n = int(blocks.size()) - 1;
    s.ProgressBegin(total, n);
    if (encodingsMode) s.workText.clear();  // emptied before every block in this mode

    QString out;
    out.reserve(qsizetype(total) + 16);
    std::vector<RunMark> marks;
    const char16_t* const base = text.utf16();
    qsizetype pos = 0;
    for (int i = 0; i <= n; ++i) {
        s.progressPos = i;
        const int len = blocks[size_t(i)];
        const char16_t* p = base + pos;
        if (n == 0) {
            StepReporter report(s, len);
            const std::function<void(int)> onStep = std::ref(report);
            if (runsDriver) SegmentBlockRuns(table, p, p + len, encodingsMode, out, marks, &onStep);
            else SegmentBlockStepwise(table, p, p + len, out, onStep);
        } else if (runsDriver) {
            SegmentBlockRuns(table, p, p + len, encodingsMode, out, marks);
        } else {
            SegmentBlock(table, p, p + len, out);
        }
        pos += len;
        if (n > 0) s.ProgressPercent(qint64(i) * kBlockSize + len, total);
        s.Yield();
    }
    s.ProgressFinish(runsDriver);

    if (!runsDriver) return StyledText(out, NavyFormat(targetFont, IsLargeFont(targetFont) ? 22 : 12));
    const CharFormat formats[3] = {
        NavyFormat(targetFont, IsLargeFont(targetFont) ? 24 : 12),
        NavyFormat(kSongTi, 12),
        NavyFormat(kTahoma, 12),
    };
    StyledText result;
    // Each slot's format is numbered when its first text is appended, so the result's
    // format table keeps the order in which the formats first occur.
    int id[3] = {-1, -1, -1};
    for (size_t k = 0; k < marks.size(); ++k) {
        const qsizetype from = marks[k].offset;
        const qsizetype to = k + 1 < marks.size() ? marks[k + 1].offset : out.size();
        if (to <= from) continue;
        const FontSlot slot = marks[k].slot;
        if (id[slot] < 0) id[slot] = result.internFormat(formats[slot]);
        result.append(QStringView(out).mid(from, to - from), id[slot]);
    }
    return result;
}

}  // namespace

void ConvertUnicodeToLegacy(Session& s, Encoding target, const QString& targetFont, const HandOver* from) {
    // Output fonts follow the script of each character, so only the text is read; `from`
    // carries formats for steps that keep them.
    (void)from;
    s.setFontBox(QString());
    s.ShowProgressStrip();
    // Up to two trailing line breaks go: one here and one in the driver. The text is
    // read in place unless it needs normalising.
    const QString source = s.workText;  // shared, not copied; WorkText may be emptied meanwhile
    QStringView text = DropTrailingCrLf(DropTrailingCrLf(source));
    QString normalised;
    text = NormaliseForLookup(text, normalised);
    const bool separating = s.separateScripts() || s.separateEncodings();
    const StyledText result = ConvertLegacyBlocks(s, target, targetFont, text, separating);
    s.setFontBox(targetFont);
    PlaceResult(s, result);
    s.setFontBox(targetFont);
    if (!separating) s.setSizeBox(QStringLiteral("24"));
    s.setSourceChoice(EncodingIndex(target));
    s.HideProgressStrip();
}

}  // namespace varnel
