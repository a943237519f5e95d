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

QString SizeText(double points) {
    return QString::number(points, 'g', 10);
}

void StyledText::append(const QString& text, const CharFormat& format) {
    if (text.isEmpty()) return;
    if (!runs_.isEmpty() && runs_.last().format == format) {
        runs_.last().text += text;
    } else {
        runs_.append(StyledRun{text, format});
    }
    length_ += int(text.size());
}

void StyledText::reserveRuns(qsizetype count) {
    runs_.reserve(count);
#ifdef MADV_HUGEPAGE
    const size_t bytes = size_t(runs_.capacity()) * sizeof(StyledRun);
    constexpr size_t kHuge = size_t(2) << 20;
    if (bytes >= 4 * kHuge) {
        const auto begin = reinterpret_cast<uintptr_t>(runs_.constData());
        const uintptr_t from = (begin + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t to = (begin + bytes) & ~(kHuge - 1);
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
#endif
}

void StyledText::append(const StyledText& other) {
    for (const StyledRun& r : other.runs_) append(r.text, r.format);
}

QString StyledText::plainText() const {
    QString s;
    s.reserve(length_);
    for (const StyledRun& r : runs_) s += r.text;
    return s;
}

int StyledText::runIndexAt(int pos, int* runStart) const {
    int start = 0;
    for (int i = 0; i < runs_.size(); ++i) {
        const int len = int(runs_[i].text.size());
        if (pos < start + len) {
            if (runStart) *runStart = start;
            return i;
        }
        start += len;
    }
    if (runStart) *runStart = start;
    return -1;
}

StyledText StyledText::mid(int pos, int len) const {
    StyledText out;
    if (len <= 0 || pos >= length_) return out;
    pos = std::max(pos, 0);
    const int end = std::min(length_, pos + len);
    int start = 0;
    for (const StyledRun& r : runs_) {
        const int rlen = int(r.text.size());
        const int rend = start + rlen;
        if (rend > pos && start < end) {
            const int a = std::max(pos, start) - start;
            const int b = std::min(end, rend) - start;
            out.append(r.text.mid(a, b - a), r.format);
        }
        if (rend >= end) break;
        start = rend;
    }
    return out;
}

CharFormat StyledText::formatAt(int pos) const {
    if (runs_.isEmpty()) return CharFormat{};
    int start = 0;
    const int i = runIndexAt(pos, &start);
    return i < 0 ? runs_.last().format : runs_[i].format;
}

QString StyledText::NormaliseBreaks(const QString& text) {
    // Most texts already hold only CR LF pairs: return them unchanged (shared, no copy).
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    bool lone = false;
    for (qsizetype i = 0; i < n && !lone; ++i) {
        if (p[i] == u'\r') {
            if (i + 1 < n && p[i + 1] == u'\n') ++i;
            else lone = true;
        } else if (p[i] == u'\n') {
            lone = true;
        }
    }
    if (!lone) return text;
    QString out;
    out.reserve(n + 16);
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
    return out;
}

}  // namespace varnel
