#include "quick/QuickConvert.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "quick/QuickMatch.h"
#include "quick/QuickTables.h"
#include "text/TibetanChars.h"
#include "text/TibetanSpellings.h"
#include "text/Utf8Sequence.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "UTF-16 LE is written by copying units");

namespace varnel::quick {
namespace {

constexpr size_t kReadBytes = 64 * 1024;    // read at a time
constexpr size_t kWriteBytes = 256 * 1024;  // written at a time
// Unicode text held while no place to cut it has come (a Tibetan stretch without a
// space or line break); more than this goes to the full program.
constexpr size_t kMaxPending = 1 << 22;
// A block of the Unicode -> legacy route ends with the first tsheg at or after its
// 1000th unit; no table key is matched across the end of a block.
constexpr size_t kBlockSize = 1000;

// A buffer of units that is reused: cleared, never shrunk.
struct Units {
    std::vector<char16_t> v;
    size_t n = 0;
    char16_t* room(size_t extra) {
        if (n + extra > v.size()) v.resize(std::max(n + extra, v.size() * 2));
        return v.data() + n;
    }
    void push(char16_t c) { *room(1) = c; ++n; }
    void append(const char16_t* p, size_t k) {
        if (k == 0) return;
        std::memcpy(room(k), p, k * sizeof(char16_t));
        n += k;
    }
    // Drops the first k units.
    void dropFront(size_t k) {
        std::memmove(v.data(), v.data() + k, (n - k) * sizeof(char16_t));
        n -= k;
    }
};

// --- output -----------------------------------------------------------------------

class Writer {
public:
    // The buffers are left uninitialised: only the pages used are touched.
    Writer(int fd, OutFormat format) : fd_(fd), format_(format), buf_(new char[kWriteBytes]) {
        if (format_ == OutFormat::Utf16) {
            buf_[0] = '\xFF';
            buf_[1] = '\xFE';
            n_ = 2;
        }
    }

    bool add(const char16_t* p, size_t k) {
        if (format_ == OutFormat::Utf16) {
            while (k > 0) {
                const size_t take = std::min(k, (kWriteBytes - n_) / 2);
                std::memcpy(buf_.get() + n_, p, take * 2);
                n_ += take * 2;
                p += take;
                k -= take;
                if (n_ + 2 > kWriteBytes && !flush()) return false;
            }
            return true;
        }
        while (k > 0) {
            const size_t take = std::min(k, (kWriteBytes - n_) / 4);
            if (take == 0) {
                if (!flush()) return false;
                continue;
            }
            if (!encodeUtf8(p, take)) return false;
            p += take;
            k -= take;
        }
        return true;
    }

    bool finish() { return high_ == 0 && flush(); }

private:
    // Encodes k units; the buffer has room for 4 bytes each.
    bool encodeUtf8(const char16_t* p, size_t k) {
        char* w = buf_.get() + n_;
        for (size_t i = 0; i < k; ++i) {
            const char16_t c = p[i];
            if (high_) {
                // Qt writes a lone surrogate its own way; that stays with the full program.
                if (c < 0xDC00 || c > 0xDFFF) return false;
                const char32_t u = 0x10000 + ((char32_t(high_) - 0xD800) << 10) + (c - 0xDC00);
                w[0] = char(0xF0 | (u >> 18));
                w[1] = char(0x80 | ((u >> 12) & 0x3F));
                w[2] = char(0x80 | ((u >> 6) & 0x3F));
                w[3] = char(0x80 | (u & 0x3F));
                w += 4;
                high_ = 0;
            } else if (c < 0x80) {
                *w++ = char(c);
            } else if (c < 0x800) {
                w[0] = char(0xC0 | (c >> 6));
                w[1] = char(0x80 | (c & 0x3F));
                w += 2;
            } else if (c >= 0xD800 && c <= 0xDBFF) {
                high_ = c;
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                return false;
            } else {
                w[0] = char(0xE0 | (c >> 12));
                w[1] = char(0x80 | ((c >> 6) & 0x3F));
                w[2] = char(0x80 | (c & 0x3F));
                w += 3;
            }
        }
        n_ = size_t(w - buf_.get());
        return true;
    }

    bool flush() {
        const char* p = buf_.get();
        size_t left = n_;
        while (left > 0) {
            const ssize_t w = ::write(fd_, p, left);
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            p += w;
            left -= size_t(w);
        }
        n_ = 0;
        return true;
    }

    int fd_;
    OutFormat format_;
    std::unique_ptr<char[]> buf_;
    size_t n_ = 0;
    char16_t high_ = 0;
};

// --- the Unicode -> legacy segmentation ----------------------------------------------

bool Inside(const ReverseData& t, char16_t c) { return (t.insideKeys[c >> 6] >> (c & 63)) & 1; }

// A cut just after c splits neither a Tibetan stretch (normalisation) nor a table key.
bool CutsCleanly(const ReverseData& t, char16_t c) { return !IsTibetanBlock(c) && !Inside(t, c); }

int LookupMatch(const ReverseData& t, const char16_t* p, const char16_t* end, const char16_t** v, int* len) {
    if (p >= end || !IsTibetanLookupUnit(*p)) return 0;
    return ReverseMatch(t, p, end, v, len);
}

// Segments [block, end) as one block into `out`; a stack that cannot be converted stays
// as Unicode and is counted. False for a stack of more pieces than are followed here.
bool Segment(const ReverseData& t, const char16_t* block, const char16_t* end, Units& out, Unconverted& report,
             bool& converted) {
    const size_t n = size_t(end - block);
    char16_t* w = out.room(n * size_t(t.maxValueLength));
    size_t p = 0;
    while (p < n) {
        const char16_t c = block[p];
        if (!IsTibetanLookupUnit(c)) {
            *w++ = c;
            ++p;
            continue;
        }
        const char16_t* v = nullptr;
        int vlen = 0;
        const size_t m = size_t(ReverseMatch(t, block + p, end, &v, &vlen));
        const size_t regionEnd = size_t(UnfinishedRegionEnd(block, std::ptrdiff_t(p), std::ptrdiff_t(m), std::ptrdiff_t(n)));
        if (m && regionEnd == p + m) {
            converted = true;
            for (int k = 0; k < vlen; ++k) w[k] = v[k];
            w += vlen;
            p += m;
            continue;
        }
        // The stack's other spellings, matched whole; else the stack in pieces that
        // all have rows.
        bool done = false;
        for (const std::u16string& alt : EquivalentSpellingsOf(std::u16string_view(block + p, regionEnd - p))) {
            if (size_t(LookupMatch(t, alt.data(), alt.data() + alt.size(), &v, &vlen)) == alt.size()) {
                converted = true;
                for (int k = 0; k < vlen; ++k) w[k] = v[k];
                w += vlen;
                p = regionEnd;
                done = true;
                break;
            }
        }
        if (done) continue;
        const char16_t* pieces[8];
        int pieceLens[8];
        int count = 0;
        size_t q = p;
        while (q < regionEnd) {
            const int len = LookupMatch(t, block + q, end, &v, &vlen);
            if (len > 0 && count == 8) return false;
            if (len <= 0) {
                report.add(block + p, regionEnd - p);
                for (size_t k = p; k < regionEnd; ++k) *w++ = block[k];
                count = -1;
                break;
            }
            pieces[count] = v;
            pieceLens[count++] = vlen;
            q += size_t(len);
        }
        if (count < 0) {
            p = regionEnd;
            continue;
        }
        converted = converted || count > 0;
        for (int i = 0; i < count; ++i) {
            for (int k = 0; k < pieceLens[i]; ++k) w[k] = pieces[i][k];
            w += pieceLens[i];
        }
        p = q;
    }
    out.n = size_t(w - out.v.data());
    return true;
}

// --- the route --------------------------------------------------------------------

class Route {
public:
    Route(Enc from, Enc to, Writer& out, Unconverted& report, bool& converted)
        : out_(out), report_(report), converted_(converted) {
        if (from != Enc::Himalaya) forward_ = &kEncodingTables[int(from)].forward;
        if (to != Enc::Himalaya) reverse_ = &kEncodingTables[int(to)].reverse;
    }

    // Text with paragraph breaks as CR LF.
    bool add(const char16_t* p, size_t n, bool atEnd) {
        if (forward_) {
            uni_.n = 0;
            char16_t* w = uni_.room(n * size_t(forward_->maxValueLength));
            for (size_t i = 0; i < n; ++i) {
                const char16_t c = p[i];
                const uint32_t e = forward_->entries[size_t(forward_->pageBlock[c >> 8]) * 256 + (c & 0xFF)];
                if (e == 0) {
                    *w++ = c;
                    continue;
                }
                if (e == kNoRow) {  // a code without a row stays as it is
                    report_.add(&p[i], 1);
                    *w++ = c;
                    continue;
                }
                converted_ = true;
                const char16_t* v = forward_->values + (e >> 8);
                for (uint32_t k = 0, len = e & 0xFF; k < len; ++k) *w++ = v[k];
            }
            uni_.n = size_t(w - uni_.v.data());
            p = uni_.v.data();
            n = uni_.n;
        }
        if (!reverse_) return out_.add(p, n);
        return toLegacy(p, n, atEnd);
    }

private:
    bool toLegacy(const char16_t* p, size_t n, bool atEnd) {
        // Text is converted up to its last clean cut; the rest waits for more. While
        // nothing waits, the new text is used where it lies.
        const char16_t* s = p;
        size_t len = n;
        if (pending_.n > 0) {
            pending_.append(p, n);
            s = pending_.v.data();
            len = pending_.n;
        }
        size_t cut = len;
        if (!atEnd)
            while (cut > 0 && !CutsCleanly(*reverse_, s[cut - 1])) --cut;
        if (cut == 0) {
            if (pending_.n == 0) pending_.append(p, n);
            return pending_.n <= kMaxPending;
        }
        bool ok;
        if (NeedsNormalising(s, cut)) {
            norm_.n = 0;
            Normalise(s, cut, norm_);
            ok = segmentBlocks(norm_.v.data(), norm_.n);
        } else {
            ok = segmentBlocks(s, cut);
        }
        if (pending_.n > 0) pending_.dropFront(cut);
        else pending_.append(p + cut, n - cut);
        return ok;
    }

    // Whether the Tibetan in s holds a unit that decomposes or marks out of canonical
    // order (rare: text is usually typed in that order already).
    static bool NeedsNormalising(const char16_t* s, size_t n) {
        uint8_t prev = 0;
        for (size_t i = 0; i < n; ++i) {
            const unsigned k = unsigned(s[i]) - 0x0F00u;
            if (k >= 256u) {
                prev = 0;
                continue;
            }
            const uint8_t cc = kNfdClass[k];
            if (cc == kDecomposes || (cc != 0 && prev > cc)) return true;
            prev = cc;
        }
        return false;
    }

    // NFD within the Tibetan block: each unit's full decomposition, then the marks of
    // each stretch put in canonical order.
    static void Normalise(const char16_t* s, size_t n, Units& out) {
        char16_t* w = out.room(n * 4);
        char16_t* const base = w;
        for (size_t i = 0; i < n; ++i) {
            const char16_t c = s[i];
            const unsigned k = unsigned(c) - 0x0F00u;
            if (k >= 256u) {
                *w++ = c;
                continue;
            }
            char16_t* const from = w;
            if (kNfdClass[k] == kDecomposes) {
                for (unsigned j = kNfdOffset[k]; j < kNfdOffset[k + 1]; ++j) *w++ = kNfdUnits[j];
            } else {
                *w++ = c;
            }
            // Canonical ordering: a mark moves before the marks of higher class that
            // precede it, within the Tibetan stretch.
            for (char16_t* m = from; m < w; ++m) {
                const uint8_t cc = kCombiningClass[*m - 0x0F00u];
                if (cc == 0) continue;
                for (char16_t* q = m; q > base && IsTibetanBlock(q[-1]) && kCombiningClass[q[-1] - 0x0F00u] > cc; --q)
                    std::swap(q[-1], q[0]);
            }
        }
        out.n += size_t(w - base);
    }

    // Segments normalised text that ends where a cut is clean, block by block.
    bool segmentBlocks(const char16_t* s, size_t n) {
        size_t start = 0;
        legacy_.n = 0;
        for (;;) {
            const size_t from = start + (blockUnits_ >= kBlockSize - 1 ? 0 : kBlockSize - 1 - blockUnits_);
            const char16_t* t = from < n ? std::find(s + from, s + n, char16_t(kTshegUnit)) : s + n;
            const size_t end = t < s + n ? size_t(t - s) + 1 : n;
            if (!Segment(*reverse_, s + start, s + end, legacy_, report_, converted_)) return false;
            if (t < s + n) {
                blockUnits_ = 0;
                start = end;
                continue;
            }
            blockUnits_ += n - start;
            break;
        }
        return out_.add(legacy_.v.data(), legacy_.n);
    }

    Writer& out_;
    Unconverted& report_;
    bool& converted_;
    const ForwardData* forward_ = nullptr;
    const ReverseData* reverse_ = nullptr;
    Units uni_, pending_, norm_, legacy_;
    size_t blockUnits_ = 0;  // units of the current block already segmented
};

// --- input --------------------------------------------------------------------------

enum class Kind { Utf16LeMark, Utf8Mark, Utf8 };

class Reader {
public:
    explicit Reader(int fd) : fd_(fd), bytes_(new char[kReadBytes + 8]) {}

    // Reads and decodes the next block into `text` (breaks as CR LF; it may be empty);
    // false: the full program is needed.
    bool next(Units& text) {
        text.n = 0;
        ssize_t got;
        do got = ::read(fd_, bytes_.get() + carried_, kReadBytes);
        while (got < 0 && errno == EINTR);
        if (got < 0) return false;
        const size_t have = carried_ + size_t(got);
        const bool atEnd = got == 0;
        size_t from = 0;
        if (first_) {
            if (have == 0) return false;  // an empty file: the full program says so
            if (have < 6 && !atEnd) {
                carried_ = have;
                return true;
            }
            first_ = false;
            const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes_.get());
            if (have >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
                kind_ = Kind::Utf16LeMark;
                from = 2;
            } else if (have >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
                kind_ = Kind::Utf8Mark;
                from = 3;
                // Decoding drops a second mark right after the first.
                if (have >= 6 && b[3] == 0xEF && b[4] == 0xBB && b[5] == 0xBF) return false;
            } else if (have >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
                return false;  // UTF-16 big-endian
            } else {
                kind_ = Kind::Utf8;
            }
        }
        const size_t used = kind_ == Kind::Utf16LeMark ? decodeUtf16(text, from, have)
                                                      : decodeUtf8(text, from, have, atEnd);
        if (used == size_t(-1)) return false;
        carried_ = have - used;
        if (atEnd && carried_ > 0) return false;  // a last odd byte, or a sequence cut short
        std::memmove(bytes_.get(), bytes_.get() + used, carried_);
        if (atEnd) {
            if (cr_) {
                char16_t* w = text.room(2);
                w[0] = u'\r';
                w[1] = u'\n';
                text.n += 2;
                cr_ = false;
            }
            done_ = true;
        }
        return true;
    }

    bool atEnd() const { return done_; }

private:
    // Puts unit c at w with paragraph breaks as CR LF (a lone CR or LF becomes CR LF,
    // as the Open makes them paragraph breaks); returns the new write position.
    char16_t* put(char16_t* w, char16_t c) {
        if (c > u'\r' && !cr_) {
            *w++ = c;
            return w;
        }
        if (cr_) {
            *w++ = u'\r';
            *w++ = u'\n';
            cr_ = false;
            if (c == u'\n') return w;
        }
        if (c == u'\r') {
            cr_ = true;
        } else if (c == u'\n') {
            *w++ = u'\r';
            *w++ = u'\n';
        } else {
            *w++ = c;
        }
        return w;
    }

    size_t decodeUtf16(Units& text, size_t from, size_t have) {
        const size_t units = (have - from) / 2;
        char16_t* w = text.room(units * 2 + 2);
        char16_t* const base = w;
        const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes_.get() + from);
        for (size_t i = 0; i < units; ++i) w = put(w, char16_t(b[2 * i] | b[2 * i + 1] << 8));
        text.n += size_t(w - base);
        return from + units * 2;
    }

    // Well-formed UTF-8 only. Without a mark the full program judges the kind from
    // the bytes: UTF-8 (or ASCII) as long as no zero or 0x0F byte could make it look
    // like UTF-16.
    size_t decodeUtf8(Units& text, size_t from, size_t have, bool atEnd) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes_.get());
        char16_t* w = text.room((have - from) * 2 + 2);
        char16_t* const base = w;
        size_t i = from;
        const bool strictBytes = kind_ == Kind::Utf8;
        while (i < have) {
            // The usual characters, while no CR waits: ASCII above CR and the three-byte
            // characters (Tibetan is E0 BC 80 .. E0 BF BF).
            while (!cr_ && i + 2 < have) {
                const unsigned char c = b[i], d = b[i + 1];
                if ((c & 0xF0) == 0xE0 && (d & 0xC0) == 0x80 && (b[i + 2] & 0xC0) == 0x80 && (c != 0xE0 || d >= 0xA0) &&
                    (c != 0xED || d < 0xA0)) {
                    *w++ = char16_t((c & 0x0F) << 12 | (d & 0x3F) << 6 | (b[i + 2] & 0x3F));
                    i += 3;
                } else if (c > u'\r' && c < 0x80 && (c != 0x0F || !strictBytes)) {
                    *w++ = c;
                    ++i;
                } else {
                    break;
                }
            }
            if (i >= have) break;
            const unsigned char c = b[i];
            if (c < 0x80) {
                if (strictBytes && (c == 0x00 || c == 0x0F)) return size_t(-1);
                w = put(w, c);
                ++i;
                continue;
            }
            int bad = 0;
            const int len = Utf8Sequence(b, std::ptrdiff_t(i), std::ptrdiff_t(have), &bad);
            if (len == 0) {
                // Cut by the end of the bytes read: completed by the next read.
                if (!atEnd && i + size_t(bad) == have) break;
                return size_t(-1);
            }
            char32_t u = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            for (int j = 1; j < len; ++j) u = (u << 6) | (b[i + size_t(j)] & 0x3F);
            if (u > 0xFFFF) {
                w = put(w, char16_t(0xD800 + ((u - 0x10000) >> 10)));
                w = put(w, char16_t(0xDC00 + ((u - 0x10000) & 0x3FF)));
            } else {
                w = put(w, char16_t(u));
            }
            i += size_t(len);
        }
        text.n += size_t(w - base);
        return i;
    }

    int fd_;
    std::unique_ptr<char[]> bytes_;
    size_t carried_ = 0;
    bool first_ = true;
    bool cr_ = false;
    bool done_ = false;
    Kind kind_ = Kind::Utf8;
};

}  // namespace

Result ConvertText(int inFd, int outFd, Enc from, Enc to, OutFormat format, Unconverted* unconverted, bool* converted) {
    if (from == to) return Result::GiveUp;
    *converted = false;
    Writer out(outFd, format);
    Route route(from, to, out, *unconverted, *converted);
    Reader in(inFd);
    Units text;
    while (!in.atEnd()) {
        if (!in.next(text)) return Result::GiveUp;
        if (!route.add(text.v.data(), text.n, in.atEnd())) return Result::GiveUp;
    }
    return out.finish() ? Result::Done : Result::GiveUp;
}

}  // namespace varnel::quick
