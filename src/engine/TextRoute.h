#pragma once
// A route on plain text alone, for text -> text conversions of any size: the same text
// as RunRoute leaves in the editor for a document holding only `text` (no selection),
// produced in pieces for a sink instead of a document. Unicode -> legacy runs in any
// mode, since the modes differ there only in formats and block cutting; legacy ->
// Unicode in plain mode, and in the font-aware modes when the whole text is in one
// font (what opening a plain text gives it), which then decides whether and through
// which table the text converts. Legacy -> legacy goes through Unicode piece by piece.
// Extended Wylie, in plain mode, is read and written a line-ending block at a time.
// With a report, what did not convert is listed with its position in the output.
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

#include "engine/Report.h"
#include "text/Encodings.h"

namespace varnel {

using TextSink = std::function<void(QStringView)>;

enum class TextMode { Plain, Scripts, Encodings };

// `sourceFont`: the font of the whole text, which the font-aware modes of a legacy
// source need. False for a route these functions do not cover (the font families, a
// font-aware legacy source without its font, Extended Wylie in a font-aware mode).
bool CanRunTextRoute(Encoding source, Encoding target, TextMode mode, const QString& sourceFont = {});

// The route for a text that arrives in pieces, in memory that does not grow with the
// text. The text is cut only where no table sequence, no Tibetan normalisation and no
// block of the whole-text route can straddle the cut, so the output is exactly that
// of the whole text; what cannot be decided yet (a trailing line break that the route
// drops, a block without its closing tsheg) waits for more text.
class TextRouteStream {
public:
    // Check isValid(): false for a route that CanRunTextRoute refuses, or a table that
    // would make the streamed text differ from the document's.
    // `report`, when given, receives what did not convert (positions in the output).
    TextRouteStream(Encoding source, Encoding target, TextMode mode, TextSink sink, const QString& sourceFont = {},
                    ConversionReport* report = nullptr);
    ~TextRouteStream();
    bool isValid() const;
    // Text with paragraph breaks as CR LF; pieces may end anywhere.
    void add(QStringView piece);
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The whole text at once. Returns false, writing nothing, where the stream is not valid.
bool RunTextRoute(QStringView text, Encoding source, Encoding target, TextMode mode, const TextSink& sink,
                  const QString& sourceFont = {}, ConversionReport* report = nullptr);

}  // namespace varnel
