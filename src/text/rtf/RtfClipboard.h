#pragma once
// The clipboard form of rich text. A copy offers RTF (text/rtf and application/rtf)
// and plain text; a paste takes RTF from text/rtf, application/rtf or text/richtext,
// whichever is offered and readable.
#include <QMimeData>

#include <memory>
#include <optional>

#include "text/StyledText.h"

namespace varnel::rtf {

// Sets the RTF and plain-text forms of `text` on `data` (plain text with the
// platform's line breaks).
void FillMimeData(QMimeData& data, const StyledText& text);
std::unique_ptr<QMimeData> MakeMimeData(const StyledText& text);

// True when `data` offers one of the RTF forms.
bool HasRichText(const QMimeData& data);
// The rich text of the first RTF form that reads; nothing when none is offered or
// none is RTF.
std::optional<StyledText> ReadMimeData(const QMimeData& data);

}  // namespace varnel::rtf
