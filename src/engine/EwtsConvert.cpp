#include "EwtsConvert.h"

#include "engine/Acip.h"
#include "engine/DedrisRunCursor.h"
#include "engine/Ewts.h"
#include "engine/StepFormats.h"
#include "engine/TextMapping.h"
#include "text/TibetanChars.h"

namespace varnel {
namespace {

// The end of the stretch of Tibetan that starts at p: Tibetan-block units, and spaces
// that lie between two of them (a space after a shad belongs to the Tibetan text).
qsizetype TibetanStretchEnd(QStringView t, qsizetype p, qsizetype end) {
    qsizetype q = p;
    while (q < end) {
        if (IsTibetanBlock(t[q].unicode())) {
            ++q;
            continue;
        }
        qsizetype r = q;
        while (r < end && t[r] == u' ') ++r;
        if (r == q || r == end || !IsTibetanBlock(t[r].unicode())) break;
        q = r;
    }
    return q;
}

// Writes [p, to) of the source with each run's own font and size.
void KeepText(StyledText::Writer& out, RunCursor& cursor, QStringView t, qsizetype p, qsizetype to) {
    while (p < to) {
        const CharFormat& f = cursor.at(int(p));
        const qsizetype segEnd = std::min<qsizetype>(to, cursor.runEnd());
        out.put(t.data() + p, segEnd - p, out.format(f));
        p = segEnd;
    }
}

// Reads the transliteration, writes its Unicode in `format` and lists what could not be
// read.
void PutDecoded(StyledText::Writer& out, QStringView ewts, int format, ConversionReport* report,
                Transliteration scheme) {
    const EwtsDecoded d = scheme == Transliteration::Acip ? AcipToUnicode(ewts) : EwtsToUnicode(ewts);
    if (report)
        for (size_t k = 0; k < d.unread.size(); ++k) report->addPlace(d.unread[k].text, out.length() + d.unreadAt[k]);
    out.put(d.text.constData(), d.text.size(), format);
}

}  // namespace

std::vector<int> EwtsBlockLengths(QStringView text, bool brackets) {
    std::vector<int> blocks;
    qsizetype start = 0;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (brackets) {
            if (c == u'\\') {
                ++i;
                continue;
            }
            if (c == u'[') ++depth;
            else if (c == u']' && depth > 0) --depth;
        }
        if (c == u'\n' && i > 0 && text[i - 1] == u'\r' && depth == 0 && i + 1 - start >= kBlockSize) {
            blocks.push_back(int(i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size() || blocks.empty()) blocks.push_back(int(text.size() - start));
    return blocks;
}

namespace {

// The transliteration of `unicode`; ACIP's places kept as Unicode go into the report at
// `at` plus their position. (EWTS writes a Tibetan unit without a unit of its own as
// \uXXXX: nothing is lost.)
QString Transliterate(QStringView unicode, Transliteration scheme, ConversionReport* report, qint64 at) {
    if (scheme == Transliteration::Ewts) return UnicodeToEwts(unicode);
    AcipEncoded a = UnicodeToAcip(unicode);
    if (report)
        for (const AcipKept& k : a.kept) report->add(k.text, at + k.position);
    return std::move(a.text);
}

}  // namespace

StyledText ConvertUnicodeToEwts(const StyledText& input, ConversionMode mode, const CharFormat& fallback,
                                ProgressSink* progress, ConversionReport* report, Transliteration scheme) {
    const StyledText rich = NormaliseForLookup(input);
    const QStringView text = rich.plainText();
    const QString font = CanonicalFont(Encoding::EWTS);
    const std::vector<int> blocks = EwtsBlockLengths(text, false);
    StyledText result;
    RunCursor cursor(rich, fallback);
    if (mode == ConversionMode::Plain) {
        // A block is transliterated whole, in the format of its first character.
        StyledText::Writer out(result, text.size() * 2, qsizetype(blocks.size()) + 16);
        const bool done = ForEachBlock(blocks, progress, [&](qsizetype pos, qsizetype len) {
            const QString ewts = Transliterate(text.mid(pos, len), scheme, report, out.length());
            out.put(ewts.constData(), ewts.size(), out.format(InFont(cursor.at(int(pos)), font)));
        });
        if (!done) return {};
        out.finish();
        return result;
    }
    {
        StyledText::Writer out(result, text.size() * 2, rich.runCount() + 16);
        const bool done = ForEachBlock(blocks, progress, [&](qsizetype pos, qsizetype len) {
            const qsizetype end = pos + len;
            qsizetype p = pos;
            while (p < end) {
                qsizetype q = p;
                while (q < end && !IsTibetanBlock(text[q].unicode())) ++q;
                KeepText(out, cursor, text, p, q);
                if (q == end) break;
                const qsizetype stretchEnd = TibetanStretchEnd(text, q, end);
                const CharFormat& f = cursor.at(int(q));
                const QString ewts = Transliterate(text.mid(q, stretchEnd - q), scheme, report, out.length());
                out.put(ewts.constData(), ewts.size(), out.format(InFont(f, font)));
                p = stretchEnd;
            }
        });
        if (!done) return {};
    }
    return result;
}

StyledText ConvertEwtsToUnicode(const StyledText& input, ConversionMode mode, const QString& markerFont,
                                const CharFormat& fallback, ProgressSink* progress, ConversionReport* report,
                                Transliteration scheme) {
    const QStringView text = input.plainText();
    const std::vector<int> blocks = EwtsBlockLengths(text, true);
    StyledText result;
    {
        StyledText::Writer out(result, text.size() + text.size() / 4 + 16, input.runCount() + 16);
        if (mode == ConversionMode::Plain) {
            // A block is read whole, in the format of its first character.
            RunCursor cursor(input, fallback);
            const bool done = ForEachBlock(blocks, progress, [&](qsizetype pos, qsizetype len) {
                const int format = out.format(InFont(cursor.at(int(pos)), kHimalayaFont));
                PutDecoded(out, text.mid(pos, len), format, report, scheme);
            });
            if (!done) return {};
        } else {
            const QString marker = markerFont.isEmpty() ? CanonicalFont(Encoding::EWTS) : markerFont;
            RunCursor cursor(input, fallback);
            const bool done = ForEachBlock(blocks, progress, [&](qsizetype pos, qsizetype len) {
                const qsizetype end = pos + len;
                qsizetype p = pos;
                while (p < end) {
                    const CharFormat f = cursor.at(int(p));
                    qsizetype q = std::min<qsizetype>(end, cursor.runEnd());
                    if (f.font != marker) {
                        out.put(text.data() + p, q - p, out.format(f));
                        p = q;
                        continue;
                    }
                    // Runs of the marker font that follow one another are read as one
                    // text, so that a syllable whose letters differ in size stays whole.
                    while (q < end && cursor.at(int(q)).font == marker) q = std::min<qsizetype>(end, cursor.runEnd());
                    PutDecoded(out, text.mid(p, q - p), out.format(InFont(f, kHimalayaFont)), report, scheme);
                    p = q;
                }
            });
            if (!done) return {};
        }
    }
    return result;
}

}  // namespace varnel
