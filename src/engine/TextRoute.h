#pragma once
// A route on plain text alone, for text -> text conversions of any size: the same text
// as RunRoute leaves in the editor for a document holding only `text` (no selection),
// produced in pieces for a sink instead of a document. Legacy -> Unicode runs in plain
// mode only (the font-aware modes need fonts); Unicode -> legacy in any mode, since
// the modes differ there only in formats and block cutting.
#include <QStringView>
#include <functional>

#include "text/Encodings.h"

namespace varnel {

using TextSink = std::function<void(QStringView)>;

// `text` must hold paragraph breaks as CR LF. `separating`: one of the two separating
// modes is on (their driver cuts blocks differently). Returns false, writing nothing,
// for a route this function does not cover (Sambhota, or a font-aware legacy source).
bool CanRunTextRoute(Encoding source, Encoding target, bool separating);
bool RunTextRoute(QStringView text, Encoding source, Encoding target, bool separating, const TextSink& sink);

}  // namespace varnel
