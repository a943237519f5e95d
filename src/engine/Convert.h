#pragma once
// The conversion engine's one entry point: a function of the input, an options value
// and a progress sink, returning the result and a report of what did not convert. It
// knows nothing of the window; the window, the command line, the tests and the
// library's users all call it.
#include <QString>
#include <optional>

#include "engine/Progress.h"
#include "engine/Report.h"
#include "text/Encodings.h"
#include "text/StyledText.h"

namespace varnel {

enum class ConversionMode {
    Plain,              // every character through the source's table
    SeparateScripts,    // only text in the source encoding's font; other scripts kept
    SeparateEncodings,  // every legacy or font-family font through its own table
};

enum class DedrisVariant { Ededris, Dedris };
QString DedrisVariantName(DedrisVariant v);  // "Ededris", "Dedris"
std::optional<DedrisVariant> DedrisVariantFromName(const QString& name);

struct ConvertOptions {
    Encoding source = Encoding::BZD;
    Encoding target = Encoding::Himalaya;
    ConversionMode mode = ConversionMode::Plain;
    DedrisVariant dedrisVariant = DedrisVariant::Ededris;
    // The font that marks text of the source encoding in the separate-scripts mode
    // (CanonicalFont of the source unless the caller knows better).
    QString markerFont;
    // The format of text that carries none: what an editor shows unformatted text in.
    CharFormat fallback = CharFormat{QStringLiteral("Microsoft Himalaya"), 24};
    // Colour the converted text navy, so that a reader sees what changed (the window
    // does). Otherwise converted text keeps its source's colour.
    bool markConverted = false;
    // Convert only [start, start + length) of the input; the rest is kept as it is.
    struct Range {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    std::optional<Range> selection;
};

struct ConversionResult {
    bool ok = false;          // false: the pair has no route (source == target)
    bool cancelled = false;   // the sink asked to stop; `text` is then the input
    StyledText text;          // the whole converted document
    ConversionReport report;  // what did not convert, positions in `text`
    // Where the converted part stands in `text` (the whole text without a selection).
    qsizetype convertedStart = 0;
    qsizetype convertedLength = 0;
};

// Whether a conversion from `source` to `target` exists.
bool HasRoute(Encoding source, Encoding target);

// Converts `input` (paragraph breaks as CR LF) from the source to the target encoding.
// A document's trailing line breaks are kept exactly. Two-step routes go through
// Unicode; each step takes its share of the sink's progress. Converted text keeps the
// format of the source character it came from (a size the input leaves unset is the
// fallback's), changing only the font that the target sets and, for the BZD and TY
// fonts, which draw Tibetan at half size, the size: it doubles into Unicode and
// halves back.
ConversionResult Convert(const StyledText& input, const ConvertOptions& options, ProgressSink* progress = nullptr);

// The single steps, on a text without trailing line breaks, for callers that run one
// step alone (the benchmarks, the tests). `report` may be null.
StyledText ConvertLegacyToUnicode(const StyledText& input, Encoding source, ConversionMode mode,
                                  const QString& markerFont, ProgressSink* progress, ConversionReport* report);
StyledText ConvertUnicodeToLegacy(const StyledText& input, Encoding target, ConversionMode mode,
                                  ProgressSink* progress, ConversionReport* report);
// A font family (Sambhota, TMW, TM, Sambhota1, LTibetan, TCRC) to Unicode and back.
StyledText ConvertFamilyToUnicode(const StyledText& input, Encoding family, ConversionMode mode,
                                  const CharFormat& fallback, ProgressSink* progress, ConversionReport* report);
StyledText ConvertUnicodeToFamily(const StyledText& input, Encoding family, ConversionMode mode, DedrisVariant variant,
                                  const CharFormat& fallback, ProgressSink* progress, ConversionReport* report);
StyledText ConvertSambhotaToUnicode(const StyledText& input, ConversionMode mode, const CharFormat& fallback,
                                    ProgressSink* progress, ConversionReport* report);
StyledText ConvertUnicodeToSambhota(const StyledText& input, ConversionMode mode, DedrisVariant variant,
                                    const CharFormat& fallback, ProgressSink* progress, ConversionReport* report);

}  // namespace varnel
