/*
 * Reads a DOCX or ODT package into a Document and writes it back. ReadDocument opens the Package,
 * chooses the reader by which main part is present, and fills the segments and the Impl that the
 * writers use. write passes that same Impl and those segments to the matching writer, and the
 * Package then writes the changed parts in place of the old ones. The remaining functions are
 * independent text and edit helpers.
 */
#include "office/OfficeDocument.h"

#include <algorithm>
#include <charconv>

#include "office/OfficeParts.h"

namespace varnel::office {

Document::Document() : d_(std::make_unique<Impl>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

std::optional<Kind> PackageKind(std::string_view b) {
    // A zip local header has 30 fixed bytes and begins with the zip local-header signature, so
    // shorter input or any other start is not a package.
    if (b.size() < 30 || b.substr(0, 4) != std::string_view("PK\x03\x04", 4)) return std::nullopt;
    // The first entry's name is read right after those 30 bytes and its content right after the
    // 8-byte name, so this matches only an ODT whose first header has no extra field. Every other
    // zip is reported as Docx.
    if (b.substr(30, 8) == "mimetype" && b.substr(38).starts_with("application/vnd.oasis.opendocument"))
        return Kind::Odt;
    return Kind::Docx;
}

bool ReadDocument(std::string bytes, Document* doc, std::string* error, PackageLimits limits) {
    // The document is built aside and moved into *doc only on success, so any failure leaves *doc
    // as it was.
    Document fresh;
    Document::Impl& d = *fresh.d_;
    std::string why;
    if (!d.package.open(std::move(bytes), &why, limits)) {
        *error = why;
        return false;
    }
    if (d.package.contains("word/document.xml")) {
        fresh.kind_ = Kind::Docx;
        if (!ReadDocx(d, fresh.partNames_, fresh.paragraphs_, fresh.segments_, error)) return false;
    } else if (d.package.contains("content.xml")) {
        fresh.kind_ = Kind::Odt;
        if (!ReadOdt(d, fresh.partNames_, fresh.paragraphs_, fresh.segments_, error)) return false;
    } else {
        *error = "word/document.xml (or content.xml): missing; not a Word or OpenDocument text";
        return false;
    }
    *doc = std::move(fresh);
    return true;
}

bool Document::write(const std::vector<std::vector<Piece>>& pieces, std::string* out, std::string* error) const {
    // Entry i belongs to segment i, so there must be exactly one entry per segment, fixed segments
    // included.
    if (pieces.size() != segments_.size()) {
        *error = "the new content does not match the document's segments";
        return false;
    }
    std::map<std::string, std::string> replaced;
    const bool ok = kind_ == Kind::Docx ? WriteDocx(*d_, segments_, pieces, &replaced, error)
                                        : WriteOdt(*d_, segments_, pieces, &replaced, error);
    if (!ok) return false;
    return d_->package.write(replaced, out, error);
}

// The lead byte fixes the length n, and bytes C0, C1 and F5 to FF stay a single byte decoded as
// U+FFFD. Example: C3 A9 gives n 2, cp = C3 & 1F = 3, then (3 << 6) | 29 = E9.
std::u16string Utf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0) {
            n = 2;
        } else if (c >= 0xE0 && c < 0xF0) {
            n = 3;
        } else if (c >= 0xF0 && c < 0xF5) {
            n = 4;
        }
        if (n > 1) {
            if (i + n > s.size()) {
                n = 1;
            } else {
                cp = c & (0xFF >> (n + 1));
                for (size_t k = 1; k < n; ++k) {
                    const unsigned char t = static_cast<unsigned char>(s[i + k]);
                    if ((t & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        // The bad byte is not consumed, so the next pass reads it again as a lead
                        // byte.
                        n = k;
                        break;
                    }
                    cp = (cp << 6) | (t & 0x3F);
                }
                // Overlong three- and four-byte forms, values above U+10FFFF and encoded
                // surrogates all become U+FFFD.
                if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                    (cp >= 0xD800 && cp < 0xE000))
                    cp = 0xFFFD;
            }
        }
        i += n;
        // Example: U+1F600 less 10000 is F600, which gives D83D followed by DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string Utf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size() * 3);
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate followed by a low one joins into one code point, and any unpaired
        // surrogate becomes U+FFFD.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// The first character that is not a space, tab or no-break space decides the result, and empty or
// all-blank text gives 0. Example: u"  日本" reaches U+65E5, which lies in 2E80 to 9FFF, and returns
// 2.
int FontSlotOf(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c == u' ' || c == u'\t' || c == 0xA0) continue;
        if (c >= 0x0F00 && c <= 0x0FFF) return 3;
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0x0900 && c <= 0x0DFF) || (c >= 0x1000 && c <= 0x109F)) return 3;
        if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF900 && c <= 0xFAFF) ||
            (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0xAC00 && c <= 0xD7AF))
            return 2;
        return c < 0x80 ? 0 : 1;
    }
    return 0;
}

std::string ApplyEdits(std::string_view xml, std::vector<Edit> edits) {
    // The sort is stable, so two insertions at one offset keep their order and both apply, because
    // the second's begin equals the first's end.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    std::string out;
    size_t extra = 0;
    for (const Edit& e : edits) extra += e.text.size();
    out.reserve(xml.size() + extra);
    size_t at = 0;
    for (const Edit& e : edits) {
        if (e.begin < at) continue;  // overlapping edits never come from the readers; ignore defensively
        // Example: "abcdef" with {1, 3, "X"} copies "a", adds "X" and resumes at 3, giving
        // "aXdef".
        out.append(xml.substr(at, e.begin - at));
        out.append(e.text);
        at = e.end;
    }
    out.append(xml.substr(at));
    return out;
}

// Spaces are skipped but tabs are not. from_chars stops at the first byte that is not part of the
// number, so "12pt" gives 12, and text with no number gives 0 and sets *ok false when ok is given.
double ParseNumber(std::string_view s, bool* ok) {
    while (!s.empty() && (s.front() == ' ')) s.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ok) *ok = r.ec == std::errc();
    return r.ec == std::errc() ? v : 0;
}

}  // namespace varnel::office
