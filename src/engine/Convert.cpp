/*
 * Routes a conversion between any two encodings through Unicode. ToUnicode chooses the step into
 * Unicode by the kind of source (font family, EWTS or ACIP transliteration, otherwise legacy), and
 * FromUnicode chooses the step out by the kind of target. Convert cuts out the selection, fills
 * unset sizes from the fallback and holds back trailing line breaks. It runs one step when
 * Himalaya is an end of the route and two otherwise, then merges the reports, shifts them by the
 * selection's start and splices the converted part back into the input.
 */
#include "Convert.h"

#include <algorithm>

#include "engine/EwtsConvert.h"
#include "engine/FamilyFromUnicode.h"
#include "engine/FamilyToUnicode.h"
#include "engine/StepFormats.h"
#include "engine/TextMapping.h"

namespace varnel {

QString DedrisVariantName(DedrisVariant v) {
    return v == DedrisVariant::Dedris ? QStringLiteral("Dedris") : QStringLiteral("Ededris");
}

std::optional<DedrisVariant> DedrisVariantFromName(const QString& name) {
    // Matching ignores case, so "dedris" and "DEDRIS" both give Dedris; any other name gives no
    // value.
    if (name.compare(u"Ededris", Qt::CaseInsensitive) == 0) return DedrisVariant::Ededris;
    if (name.compare(u"Dedris", Qt::CaseInsensitive) == 0) return DedrisVariant::Dedris;
    return std::nullopt;
}

// Every pair of distinct encodings counts as a route; only an equal pair has none, and Convert
// then hands back the input with ok left false.
bool HasRoute(Encoding source, Encoding target) { return source != target; }

StyledText ConvertFamilyToUnicode(const StyledText& input, Encoding family, ConversionMode mode,
                                  const CharFormat& fallback, ProgressSink* progress, ConversionReport* report) {
    // In this mode `family` plays no part: the default FontSources decide every font's table.
    if (mode == ConversionMode::SeparateEncodings) {
        // Every family's fonts and the legacy fonts, each through its own table.
        FontSources sources;
        return FontsTextToUnicode(sources, input.plainText(), input, false, fallback, progress, report);
    }
    // The table is loaded on every call, in the to-Unicode direction.
    const FontFamilyTable table = LoadFontFamilyTable(family, FamilyDirection::ToUnicode);
    return FamilyTextToUnicode(table, input.plainText(), input, false, fallback, progress, report);
}

StyledText ConvertUnicodeToFamily(const StyledText& input, Encoding family, ConversionMode mode, DedrisVariant variant,
                                  const CharFormat& fallback, ProgressSink* progress, ConversionReport* report) {
    // Plain text and formats are both read from the normalised runs, so that a
    // decomposed letter keeps the position of its format.
    const StyledText rich = NormaliseForLookup(input);
    const FontFamilyTable table = LoadFontFamilyTable(family, FamilyDirection::FromUnicode);
    // Only SeparateEncodings sets the separate flag here; SeparateScripts is treated like Plain.
    // No unmatched counter is asked for.
    return UnicodeTextToFamily(table, rich.plainText(), rich, mode == ConversionMode::SeparateEncodings,
                               DedrisVariantName(variant), fallback, nullptr, progress, report);
}

StyledText ConvertSambhotaToUnicode(const StyledText& input, ConversionMode mode, const CharFormat& fallback,
                                    ProgressSink* progress, ConversionReport* report) {
    // Sambhota is one font family among the others, so it takes the same path with its own
    // Encoding value.
    return ConvertFamilyToUnicode(input, Encoding::Sambhota, mode, fallback, progress, report);
}

StyledText ConvertUnicodeToSambhota(const StyledText& input, ConversionMode mode, DedrisVariant variant,
                                    const CharFormat& fallback, ProgressSink* progress, ConversionReport* report) {
    return ConvertUnicodeToFamily(input, Encoding::Sambhota, mode, variant, fallback, progress, report);
}

namespace {

StyledText ToUnicode(const StyledText& in, const ConvertOptions& o, ProgressSink* p, ConversionReport* r) {
    // Font families are tested first; EWTS and ACIP share one converter that TransliterationOf
    // tells apart, and every other source takes the legacy path.
    if (IsFontFamily(o.source)) return ConvertFamilyToUnicode(in, o.source, o.mode, o.fallback, p, r);
    if (o.source == Encoding::EWTS || o.source == Encoding::ACIP)
        return ConvertEwtsToUnicode(in, o.mode, o.markerFont, o.fallback, p, r, TransliterationOf(o.source));
    return ConvertLegacyToUnicode(in, o.source, o.mode, o.markerFont, p, r);
}

StyledText FromUnicode(const StyledText& in, const ConvertOptions& o, ProgressSink* p, ConversionReport* r) {
    if (IsFontFamily(o.target))
        return ConvertUnicodeToFamily(in, o.target, o.mode, o.dedrisVariant, o.fallback, p, r);
    if (o.target == Encoding::EWTS || o.target == Encoding::ACIP)
        return ConvertUnicodeToEwts(in, o.mode, o.fallback, p, r, TransliterationOf(o.target));
    return ConvertUnicodeToLegacy(in, o.target, o.mode, p, r);
}

}  // namespace

ConversionResult Convert(const StyledText& input, const ConvertOptions& options, ProgressSink* progress) {
    ConversionResult r;
    // No route: ok stays false, the report is empty and the text is the input unchanged.
    if (!HasRoute(options.source, options.target)) {
        r.text = input;
        return r;
    }
    r.ok = true;
    int start = 0;
    int length = input.length();
    if (options.selection) {
        const qsizetype all = input.length();
        // Out-of-range selections are clamped. With an input of 10 units, start 12 and length 5
        // give start 10 and length 0, while start 3 and length 20 give length 7.
        start = int(std::clamp<qsizetype>(options.selection->start, 0, all));
        length = int(std::clamp<qsizetype>(options.selection->length, 0, all - start));
    }
    StyledText part = options.selection ? input.mid(start, length) : input;
    // A size left unset is the one the text is shown in, which the BZD and TY targets
    // halve.
    if (options.fallback.size > 0) {
        const auto& formats = part.formatTable();
        // Formats are rebuilt only when some run lacks a size. A fallback without a positive size
        // leaves them unset.
        if (std::any_of(formats.begin(), formats.end(), [](const CharFormat& f) { return f.size <= 0; }))
            part = part.withFormats([&](CharFormat f) {
                if (f.size <= 0) f.size = options.fallback.size;
                return f;
            });
    }
    // The trailing line breaks are not converted: they are kept exactly, so that a
    // document comes back from a round trip as it went.
    const int breaks = TrailingBreaks(part.plainText());
    // Each break is CR LF, two units, so for "abc\r\n\r\n" breaks is 2 and the body is "abc".
    const StyledText body = breaks ? part.mid(0, part.length() - 2 * breaks) : part;

    ConversionReport first, second;
    StyledText out;
    const bool twoSteps = options.source != Encoding::Himalaya && options.target != Encoding::Himalaya;
    if (options.target == Encoding::Himalaya) {
        out = ToUnicode(body, options, progress, &second);
    } else if (options.source == Encoding::Himalaya) {
        out = FromUnicode(body, options, progress, &second);
    } else {
        // Each share takes half of the sink's scale: the first step reports into the first half
        // and the second step into the second.
        if (progress) progress->begin(ProgressShare::kScale);
        ProgressShare one(progress, 0, 2), two(progress, 1, 2);
        const StyledText unicode = ToUnicode(body, options, &one, &first);
        // A cancel during the first step skips the second step entirely.
        if (!(progress && progress->cancelled())) out = FromUnicode(unicode, options, &two, &second);
    }
    // A cancelled run returns the whole input with no report and ok still true.
    if (progress && progress->cancelled()) {
        r.cancelled = true;
        r.text = input;
        return r;
    }
    // The first step's report was taken on the intermediate Unicode text, so it is first located
    // in the final text. Shifting by start then gives positions in the whole document, because the
    // prefix before the selection comes back unchanged.
    if (twoSteps) first.locateIn(out.plainText());
    second.merge(first);
    second.shift(start);
    r.report = std::move(second);

    if (breaks) {
        // The kept breaks continue the converted text's last format, keeping what
        // their document keeps for them.
        const StyledText tail = part.mid(part.length() - 2 * breaks, 2 * breaks);
        // An empty output has no last format, so the breaks keep their own formats.
        if (out.isEmpty()) {
            out.append(tail);
        } else {
            const CharFormat last = out.runFormat(out.runCount() - 1);
            for (qsizetype i = 0; i < tail.runCount(); ++i) {
                CharFormat f = last;
                // Only the keep flag is taken from the break's own run.
                f.keep = tail.runFormat(i).keep;
                out.append(tail.runText(i), f);
            }
        }
    }
    // Applied after the breaks are appended, so the kept breaks are coloured too.
    if (options.markConverted) out = out.withFormats(Navy);
    r.convertedStart = start;
    // This can differ from the selection's length: a 10-unit selection that converts to 14 units
    // gives 14.
    r.convertedLength = out.length();
    if (!options.selection) {
        r.text = std::move(out);
    } else {
        // The spliced text is the input before the selection, then the output, then the input
        // after the original selection's end.
        r.text = input.mid(0, start);
        r.text.append(out);
        r.text.append(input.mid(start + length, input.length() - start - length));
    }
    return r;
}

}  // namespace varnel
