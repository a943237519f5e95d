#include "TextRoute.h"

#include <QString>

#include "engine/LegacyTables.h"
#include "engine/TextMapping.h"

namespace varnel {
namespace {

constexpr qsizetype kPiece = 1 << 16;  // units handed to the sink at a time

bool IsLegacy(Encoding e) {
    return e == Encoding::BZD || e == Encoding::TY || e == Encoding::FZ || e == Encoding::HG;
}

// A table that touched line breaks would make the streamed text differ from the
// document's; none of the shipped tables does, but a test table might.
bool KeepsLineBreaks(const ForwardTable& t) {
    int len = 0;
    t.value(u'\r', &len);
    if (len) return false;
    t.value(u'\n', &len);
    return len == 0;
}

}  // namespace

bool CanRunTextRoute(Encoding source, Encoding target, bool separating) {
    if (source == target) return false;
    if (!IsLegacy(source) && source != Encoding::Himalaya) return false;
    if (!IsLegacy(target) && target != Encoding::Himalaya) return false;
    return !(IsLegacy(source) && separating);
}

bool RunTextRoute(QStringView text, Encoding source, Encoding target, bool separating, const TextSink& sink) {
    if (!CanRunTextRoute(source, target, separating)) return false;
    // The trailing line breaks are not converted: they follow the converted text as
    // they were.
    const QStringView breaks = text.right(2 * TrailingBreaks(text));
    const QStringView in = text.chopped(breaks.size());
    QString unicode;  // the intermediate text of a two-step route
    QStringView u = in;
    if (IsLegacy(source)) {
        const ForwardTable forward = ForwardTable::Load(EncodingCode(source));
        if (!KeepsLineBreaks(forward)) return false;
        const char16_t* p = in.utf16();
        if (target == Encoding::Himalaya) {
            QString piece;
            for (qsizetype done = 0; done < in.size(); done += kPiece) {
                piece.resize(0);
                forward.mapInto(p + done, std::min(kPiece, in.size() - done), piece);
                sink(piece);
            }
            if (!breaks.isEmpty()) sink(breaks);
            return true;
        }
        unicode.reserve(in.size() * 2 + 16);
        forward.mapInto(p, in.size(), unicode);
        u = unicode;
    }
    // Unicode -> legacy, in NFD where needed.
    QString normalised;
    u = NormaliseForLookup(u, normalised);
    const ReverseTable reverse = ReverseTable::Load(EncodingCode(target));
    const std::vector<int> blocks = CutLegacyBlocks(u, separating);
    QString out;
    out.reserve(kPiece + 8 * kBlockSize);
    const char16_t* p = u.utf16();
    for (int len : blocks) {
        SegmentBlock(reverse, p, p + len, out);
        p += len;
        if (out.size() >= kPiece) {
            sink(out);
            out.resize(0);
        }
    }
    out.append(breaks);
    if (!out.isEmpty()) sink(out);
    return true;
}

}  // namespace varnel
