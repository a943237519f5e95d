// Legacy font encodings (BZD, TY, FZ, HG) to Unicode Tibetan, in the three modes:
// plain (every character through the source table), separate scripts (only text in
// the source's marker font) and separate encodings (each legacy or font-family font
// through its own table, FamilyToUnicode.h). Formats are read per run of the source,
// never per character.
#include <QStringView>
#include <algorithm>

#include "engine/Convert.h"
#include "engine/FamilyToUnicode.h"
#include "engine/LegacyTables.h"
#include "engine/StepFormats.h"
#include "engine/TextMapping.h"

namespace varnel {
namespace {

// Collects output runs, merging neighbours of one format without per-piece strings.
class RunCollector {
public:
    QString& buffer(const CharFormat& f) {
        if (!(f == format_) && !buf_.isEmpty()) flush();
        format_ = f;
        return buf_;
    }
    qsizetype length() const { return out_.length() + buf_.size(); }
    StyledText take() {
        flush();
        return std::move(out_);
    }

private:
    void flush() {
        out_.append(buf_, format_);
        buf_.clear();
    }
    QString buf_;
    CharFormat format_;
    StyledText out_;
};

// Every character through the source's table, in "Microsoft Himalaya", each piece
// with the format of the source run it came from (its size doubled for the fonts that
// draw Tibetan at half size). A mapped code gives its characters whole, so the text
// is mapped a source run at a time.
StyledText ConvertPlain(Encoding source, const StyledText& rich, ProgressSink* progress, ConversionReport* report) {
    const QStringView text = rich.plainText();
    const ForwardTable table = ForwardTable::Load(EncodingCode(source));
    const qsizetype runCount = rich.runCount();
    FormatCache formats(rich);
    StyledText result;
    QString buf;
    bool done;
    {
        StyledText::Writer out(result, text.size() + text.size() / 4 + 16, runCount + 16);
        qsizetype run = 0;
        done = ForEachBlock(CutUnicodeBlocks(text, false), progress, [&](qsizetype pos, qsizetype len) {
            const qsizetype end = pos + len;
            while (pos < end) {
                while (run + 1 < runCount && rich.runEnd(run) <= pos) ++run;
                const qsizetype segEnd = std::min<qsizetype>(end, rich.runEnd(run));
                buf.resize(0);
                table.mapInto(text.utf16() + pos, segEnd - pos, buf, report, out.length());
                const int format = formats.get(rich.runFormatNumber(run), [&] {
                    const CharFormat& f = rich.runFormat(run);
                    return out.format(InFont(f, kHimalayaFont, DoublesSize(f.font) ? f.size * 2 : f.size));
                });
                out.put(buf.constData(), buf.size(), format);
                pos = segEnd;
            }
        });
    }
    if (!done) return {};
    return result;
}

// The separate-scripts driver: only text in the marker font (or "A-Tibetan", HG's
// other font, when the marker is an HG font) converts, through the source's table.
StyledText ConvertMarkerFont(Encoding source, const QString& marker, const StyledText& rich, ProgressSink* progress,
                             ConversionReport* report) {
    const QStringView text = rich.plainText();
    const ForwardTable sourceTable = ForwardTable::Load(EncodingCode(source));
    const bool hgAlias = marker.startsWith(u"JBHGZW");

    const qsizetype runCount = rich.runCount();
    qsizetype runIndex = 0;
    qsizetype runEnd = runCount == 0 ? 0 : rich.runEnd(0);
    RunCollector collector;
    qsizetype pos = 0;

    // Whether text in `font` converts (through the source's table); its output format.
    auto plan = [&](const CharFormat& sourceFormat, const ForwardTable** table) {
        QString f = sourceFormat.font;
        const double size = RoundedSize(sourceFormat.size);
        *table = nullptr;
        if (hgAlias && f == u"A-Tibetan") f = marker;
        if (f != marker) return sourceFormat;
        *table = &sourceTable;
        return InFont(sourceFormat, kHimalayaFont, DoublesSize(f) ? size * 2 : size);
    };

    const bool done = ForEachBlock(CutUnicodeBlocks(text, true), progress, [&](qsizetype, qsizetype len) {
        const qsizetype blockEnd = pos + len;
        while (pos < blockEnd) {
            // The source run holding pos; past the rich text's end the last run's format.
            while (runIndex + 1 < runCount && pos >= runEnd) runEnd = rich.runEnd(++runIndex);
            const qsizetype spanEnd = pos < runEnd ? std::min(runEnd, blockEnd) : blockEnd;
            const CharFormat sourceFormat = runCount == 0 ? CharFormat{} : rich.runFormat(runIndex);
            const ForwardTable* table = nullptr;
            const CharFormat outFormat = plan(sourceFormat, &table);
            const qsizetype before = collector.length();
            QString& buf = collector.buffer(outFormat);
            const qsizetype base = before - buf.size();
            if (table) table->mapInto(text.utf16() + pos, spanEnd - pos, buf, report, base);
            else buf.append(text.mid(pos, spanEnd - pos));
            pos = spanEnd;
        }
    });
    if (!done) return {};
    return collector.take();
}

}  // namespace

StyledText ConvertLegacyToUnicode(const StyledText& input, Encoding source, ConversionMode mode,
                                  const QString& markerFont, ProgressSink* progress, ConversionReport* report) {
    if (mode == ConversionMode::Plain) return ConvertPlain(source, input, progress, report);
    if (mode == ConversionMode::SeparateEncodings) {
        FontSources sources;
        return FontsTextToUnicode(sources, input.plainText(), input, true, CharFormat{}, progress, report);
    }
    const QString marker = markerFont.isEmpty() ? CanonicalFont(source) : markerFont;
    return ConvertMarkerFont(source, marker, input, progress, report);
}

}  // namespace varnel
