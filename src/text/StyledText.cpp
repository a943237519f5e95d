#include "StyledText.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace varnel {

CharFormat CharFormat::withDefaults(const CharFormat& base) const {
    CharFormat f = *this;
    if (f.font.isEmpty()) f.font = base.font;
    if (f.size <= 0) f.size = base.size;
    if (f.color == kAutoColor) f.color = base.color;
    return f;
}

size_t qHash(const CharFormat& f, size_t seed) noexcept {
    const int flags = int(f.bold) | int(f.italic) << 1 | int(f.underline) << 2 | int(f.strike) << 3;
    return qHashMulti(seed, f.font, f.size, f.color, flags, f.keep);
}

QString SizeText(double points) {
    return QString::number(points, 'g', 10);
}

StyledRun RunList::value(qsizetype i) const {
    if (i < 0 || i >= size()) return StyledRun{};
    return (*this)[i];
}

RunList::operator QList<StyledRun>() const {
    QList<StyledRun> out;
    out.reserve(size());
    for (const RunView r : *this) out.append(r);
    return out;
}

int StyledText::internFormat(const CharFormat& format) {
    if (!spans_.isEmpty() && formats_[spans_.last().format] == format) return spans_.last().format;
    return lookupFormat(format);
}

int StyledText::lookupFormat(const CharFormat& format) {
    // Few formats: a scan is cheaper than hashing the font name.
    constexpr qsizetype kScanned = 8;
    if (formats_.size() <= kScanned) {
        for (qsizetype i = 0; i < formats_.size(); ++i)
            if (formats_[i] == format) return int(i);
    } else {
        if (formatIndex_.isEmpty())
            for (qsizetype i = 0; i < formats_.size(); ++i) formatIndex_.insert(formats_[i], int(i));
        const auto it = formatIndex_.constFind(format);
        if (it != formatIndex_.constEnd()) return it.value();
        formatIndex_.insert(format, int(formats_.size()));
    }
    formats_.append(format);
    return int(formats_.size() - 1);
}

void StyledText::append(const QString& text, const CharFormat& format) {
    if (text.isEmpty()) return;
    const int f = internFormat(format);
    if (text_.isEmpty()) text_ = text;  // shared, not copied
    else text_.append(text);
    extendRun(f);
}

void StyledText::append(const StyledText& other) {
    if (other.isEmpty()) return;
    if (&other == this) {
        const StyledText copy = other;  // shares the storage; the loop below changes ours
        append(copy);
        return;
    }
    if (isEmpty()) {
        *this = other;
        return;
    }
    QList<int> number(other.formats_.size(), -1);
    text_.reserve(text_.size() + other.text_.size());
    spans_.reserve(spans_.size() + other.spans_.size());
    const int offset = int(text_.size());
    text_.append(other.text_);
    for (const Span& s : other.spans_) {
        int& n = number[s.format];
        if (n < 0) n = internFormat(other.formats_[s.format]);
        if (spans_.last().format == n) spans_.last().end = offset + s.end;
        else spans_.append(Span{offset + s.end, n});
    }
}

namespace {
// Large buffers that a builder fills front to back at once are backed by huge pages
// where the system offers them: faulting in fresh memory 4 KB at a time costs more
// than building the text.
void AdviseHugePages(const void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr size_t kHuge = size_t(2) << 20;
    if (bytes < 4 * kHuge) return;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t from = (begin + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (begin + bytes) & ~(kHuge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}
}  // namespace

StyledText::Writer::Writer(StyledText& t, qsizetype units, qsizetype runs) : t_(t) {
    const qsizetype have = t.text_.size();
    t.text_.resize(have + units);  // room only: pages are touched as they are written
    AdviseHugePages(t.text_.constData(), size_t(t.text_.capacity()) * sizeof(QChar));
    base_ = t.text_.data();
    pos_ = base_ + have;
    end_ = base_ + t.text_.size();
    // The last run stays open: characters of its format continue it.
    if (!t.spans_.isEmpty()) {
        current_ = t.spans_.last().format;
        t.spans_.removeLast();
    }
    lastEnd_ = t.spans_.isEmpty() ? 0 : t.spans_.last().end;
    t.spans_.reserve(t.spans_.size() + runs);
    AdviseHugePages(t.spans_.constData(), size_t(t.spans_.capacity()) * sizeof(Span));
    spanPos_ = spanEnd_ = t.spans_.data() + t.spans_.size();
}

void StyledText::Writer::grow(qsizetype n) {
    const qsizetype used = pos_ - base_;
    t_.text_.resize(std::max(used + n, t_.text_.size() * 2 + 1024));
    base_ = t_.text_.data();
    pos_ = base_ + used;
    end_ = base_ + t_.text_.size();
}

void StyledText::Writer::growRuns() {
    // The list is lengthened a slice at a time (a slice whose pages are about to be
    // written anyway) and the runs are written into it in place.
    constexpr qsizetype kSlice = 16384;
    // The room the constructor reserved is used first.
    const qsizetype used = spanPos_ - t_.spans_.constData();
    const qsizetype room = t_.spans_.capacity() - used;
    const qsizetype add = room > 0 ? std::min(room, kSlice) : kSlice;
    t_.spans_.resize(used + add);
    spanPos_ = t_.spans_.data() + used;
    spanEnd_ = spanPos_ + add;
}

void StyledText::Writer::commitRuns() {
    t_.spans_.resize(spanPos_ - t_.spans_.constData());
}

void StyledText::Writer::finish() {
    if (!open_) return;
    open_ = false;
    startRun(-1);
    commitRuns();
    t_.text_.resize(pos_ - base_);
}

int StyledText::runIndexAt(int pos, int* runStart) const {
    if (pos < 0 || pos >= length()) {
        if (runStart) *runStart = length();
        return -1;
    }
    const auto it = std::upper_bound(spans_.cbegin(), spans_.cend(), pos,
                                     [](int p, const Span& s) { return p < s.end; });
    const int i = int(it - spans_.cbegin());
    if (runStart) *runStart = StyledText::runStart(i);
    return i;
}

StyledText StyledText::mid(int pos, int len) const {
    StyledText out;
    if (len <= 0 || pos >= length()) return out;
    pos = std::max(pos, 0);
    const int end = std::min(length(), pos + len);
    if (pos == 0 && end == length()) return *this;
    const int first = runIndexAt(pos);
    const int last = runIndexAt(end - 1);
    out.text_ = text_.mid(pos, end - pos);
    out.formats_ = formats_;
    out.formatIndex_ = formatIndex_;
    out.spans_.reserve(last - first + 1);
    for (int i = first; i <= last; ++i) out.spans_.append(Span{std::min(spans_[i].end, end) - pos, spans_[i].format});
    return out;
}

CharFormat StyledText::formatAt(int pos) const {
    if (spans_.isEmpty()) return CharFormat{};
    const int i = runIndexAt(pos);
    return i < 0 ? runFormat(spans_.size() - 1) : runFormat(i);
}

StyledText StyledText::remapped(const QList<CharFormat>& formats) const {
    StyledText out;
    out.text_ = text_;
    QList<int> number(formats.size(), -1);
    out.spans_.reserve(spans_.size());
    for (const Span& s : spans_) {
        int& n = number[s.format];
        if (n < 0) n = out.internFormat(formats[s.format]);
        if (!out.spans_.isEmpty() && out.spans_.last().format == n) out.spans_.last().end = s.end;
        else out.spans_.append(Span{s.end, n});
    }
    return out;
}

bool StyledText::operator==(const StyledText& o) const {
    if (text_ != o.text_ || spans_.size() != o.spans_.size()) return false;
    for (qsizetype i = 0; i < spans_.size(); ++i)
        if (spans_[i].end != o.spans_[i].end || runFormat(i) != o.runFormat(i)) return false;
    return true;
}

namespace {
void AppendNormalisedBreaks(QString& out, QStringView text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out += u"\r\n";
            if (i + 1 < n && text[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
}
}  // namespace

bool StyledText::HasLoneBreak(QStringView text) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] > u'\r') continue;
        if (p[i] == u'\r') {
            if (i + 1 < n && p[i + 1] == u'\n') ++i;
            else return true;
        } else if (p[i] == u'\n') {
            return true;
        }
    }
    return false;
}

QString StyledText::NormaliseBreaks(const QString& text) {
    // The lone breaks are counted first, so the result is written in one pass into
    // storage of its exact size. Most texts already hold only CR LF pairs: they are
    // returned unchanged (shared, no copy).
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype lone = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] > u'\r') continue;
        if (p[i] == u'\r') {
            if (i + 1 < n && p[i + 1] == u'\n') ++i;
            else ++lone;
        } else if (p[i] == u'\n') {
            ++lone;
        }
    }
    if (lone == 0) return text;
    QString out(n + lone, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c == u'\r' || c == u'\n') {
            *o++ = u'\r';
            *o++ = u'\n';
            if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
        } else {
            *o++ = c;
        }
    }
    return out;
}

StyledText StyledText::NormaliseBreaks(const StyledText& text) {
    // A CR at the end of one run and an LF at the start of the next are one break,
    // which goes to the first run: a break belongs to one run.
    bool split = false;
    for (qsizetype i = 1; i < text.runCount() && !split; ++i)
        split = text.runText(i).startsWith(u'\n') && text.runText(i - 1).endsWith(u'\r');
    if (!split && !HasLoneBreak(text.plainText())) return text;
    StyledText out;
    QString piece;
    for (qsizetype i = 0; i < text.runCount(); ++i) {
        QStringView t = text.runText(i);
        piece.clear();
        const bool pairStart = i > 0 && t.startsWith(u'\n') && text.runText(i - 1).endsWith(u'\r');
        if (pairStart) t = t.sliced(1);
        AppendNormalisedBreaks(piece, t);
        out.append(QStringView(piece), text.runFormat(i));
    }
    return out;
}

}  // namespace varnel
