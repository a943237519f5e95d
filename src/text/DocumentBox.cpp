#include "DocumentBox.h"

#include <algorithm>

#include "Encodings.h"
#include "rtf/Rtf.h"

namespace varnel {

void DocumentBox::setText(const QString& s) {
    replaceRange(0, length(), StyledText(StyledText::NormaliseBreaks(s), defaultFormat()));
    setRawSelection(0, 0);
}

void DocumentBox::setContent(const StyledText& t) {
    adoptContent(prepareContent(t));
}

std::unique_ptr<PreparedContent> DocumentBox::prepareContent(const StyledText& t, const BuildProgress&) const {
    const CharFormat d = defaultFormat();
    auto p = std::make_unique<PreparedContent>();
    p->text = StyledText::NormaliseBreaks(t).withFormats([&](const CharFormat& f) { return f.withDefaults(d); });
    return p;
}

void DocumentBox::adoptContent(std::unique_ptr<PreparedContent> content) {
    if (content) replaceRange(0, length(), content->text);
    setRawSelection(0, 0);
}

QString DocumentBox::textRtf() const {
    return QString::fromLatin1(rtf::WriteRtf(content()));
}

bool DocumentBox::setTextRtf(const QString& rtfText) {
    if (rtfText.isEmpty()) {
        setText(QString());
        return true;
    }
    rtf::ReadResult r = rtf::ReadRtf(rtfText);
    if (!r.ok) return false;
    setContent(r.text);
    return true;
}

bool DocumentBox::setTextRtf(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        setText(QString());
        return true;
    }
    rtf::ReadResult r = rtf::ReadRtf(bytes);
    if (!r.ok) return false;
    setContent(r.text);
    return true;
}

void DocumentBox::setSelection(int start, int len) {
    const int n = length();
    start = std::clamp(start, 0, n);
    int end = std::clamp(start + std::max(len, 0), start, n);
    // p lies between the CR and the LF of a break when the two characters around it are
    // that break. A box that holds a break as one unit takes a range that starts at an
    // LF to the whole break, so the character before p must be a CR alone, not a whole
    // break (between two breaks, the LF of one and the CR of the other).
    auto insideBreak = [&](int p) {
        return p > 0 && p < n && contentRange(p - 1, 2).plainText() == u"\r\n" &&
               contentRange(p - 1, 1).plainText() != u"\r\n";
    };
    if (insideBreak(start)) --start;
    if (insideBreak(end)) ++end;
    setRawSelection(start, end - start);
}

QString DocumentBox::selText() const {
    return contentRange(selStart(), selLength()).plainText();
}

void DocumentBox::setSelText(const QString& s) {
    replaceRange(selStart(), selLength(), StyledText(StyledText::NormaliseBreaks(s), insertionFormat()));
}

void DocumentBox::insertStyled(const StyledText& t) {
    const CharFormat at = insertionFormat();
    replaceRange(selStart(), selLength(), StyledText::NormaliseBreaks(t).withFormats([&](const CharFormat& f) {
        return f.withDefaults(at);
    }));
}

bool DocumentBox::setSelRtf(const QString& rtfText) {
    rtf::ReadResult r = rtf::ReadRtf(rtfText);
    if (!r.ok) return false;
    insertStyled(r.text);
    return true;
}

namespace {
template <typename Get>
auto CommonValue(const StyledText& t, Get get, decltype(get(CharFormat{})) mixed) {
    auto v = get(t.runFormat(0));
    for (qsizetype i = 1; i < t.runCount(); ++i)
        if (get(t.runFormat(i)) != v) return mixed;
    return v;
}
}  // namespace

QString DocumentBox::selFontName() const {
    if (selLength() == 0) return insertionFormat().font;
    const StyledText s = selContent();
    if (s.isEmpty()) return insertionFormat().font;
    return CommonValue(s, [](const CharFormat& f) { return f.font; }, QString());
}

double DocumentBox::selFontSize() const {
    if (selLength() == 0) return insertionFormat().size;
    const StyledText s = selContent();
    if (s.isEmpty()) return insertionFormat().size;
    return CommonValue(s, [](const CharFormat& f) { return f.size; }, 0.0);
}

QString DocumentBox::selFontSizeText() const {
    const double s = selFontSize();
    return s > 0 ? SizeText(s) : QString();
}

int DocumentBox::selColor() const {
    if (selLength() == 0) return insertionFormat().color;
    const StyledText s = selContent();
    if (s.isEmpty()) return insertionFormat().color;
    return CommonValue(s, [](const CharFormat& f) { return f.color; }, kAutoColor);
}

void DocumentBox::formatSelection(const std::function<void(CharFormat&)>& f) {
    if (selLength() > 0) {
        formatRange(selStart(), selLength(), f);
    } else {
        CharFormat c = insertionFormat();
        f(c);
        setInsertionFormat(c);
    }
}

void DocumentBox::setSelFontName(const QString& name) { formatSelection([&](CharFormat& c) { c.font = name; }); }
void DocumentBox::setSelFontSize(double size) { formatSelection([&](CharFormat& c) { c.size = size; }); }
void DocumentBox::setSelColor(int rgb) { formatSelection([&](CharFormat& c) { c.color = rgb; }); }

// ---------------------------------------------------------------------------------

CharFormat StyledBox::StartFormat() {
    CharFormat f;
    f.font = kHimalayaFont;
    f.size = 24;
    return f;
}

StyledBox::StyledBox(const CharFormat& defaults) : defaults_(defaults), insertion_(defaults) {}

void StyledBox::replaceRange(int start, int len, const StyledText& t) {
    const int n = doc_.length();
    start = std::clamp(start, 0, n);
    len = std::clamp(len, 0, n - start);
    if (start == 0 && len == n) {
        doc_ = t;
    } else {
        StyledText out = doc_.mid(0, start);
        out.append(t);
        out.append(doc_.mid(start + len, n - start - len));
        doc_ = out;
    }
    selStart_ = start + t.length();
    selLength_ = 0;
    insertionSet_ = false;
    if (!t.isEmpty()) setInsertionFormat(t.runFormat(t.runCount() - 1));
    else if (doc_.isEmpty()) setInsertionFormat(defaults_);
    notifyChange();
}

void StyledBox::formatRange(int start, int len, const std::function<void(CharFormat&)>& f) {
    const int n = doc_.length();
    start = std::clamp(start, 0, n);
    len = std::clamp(len, 0, n - start);
    if (len == 0) return;
    StyledText out = doc_.mid(0, start);
    out.append(doc_.mid(start, len).withFormats([&](const CharFormat& c) {
        CharFormat changed = c;
        f(changed);
        return changed;
    }));
    out.append(doc_.mid(start + len, n - start - len));
    doc_ = out;
    insertionSet_ = false;
}

void StyledBox::setRawSelection(int start, int len) {
    const int n = doc_.length();
    const CharFormat before = insertionFormat();
    selStart_ = std::clamp(start, 0, n);
    selLength_ = std::clamp(len, 0, n - selStart_);
    insertionSet_ = false;
    // The format at an empty selection is the next character's; at the end of the
    // document the caret keeps the format it had, in an empty one it takes the default.
    if (selLength_ == 0) setInsertionFormat(selStart_ < n ? doc_.formatAt(selStart_) : (n ? before : defaults_));
}

CharFormat StyledBox::insertionFormat() const {
    if (insertionSet_ && selLength_ == 0) return insertion_;
    const int n = doc_.length();
    if (n == 0) return defaults_;
    // The first selected character's, the next character's, or the last one's at the end.
    return doc_.formatAt(std::min(selStart_, n - 1));
}

void StyledBox::setInsertionFormat(const CharFormat& f) {
    // A selection's format is its text's own: a format given to it is not kept.
    insertion_ = f;
    insertionSet_ = selLength_ == 0;
}

}  // namespace varnel
