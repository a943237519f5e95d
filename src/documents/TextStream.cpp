#include "TextStream.h"

#include <QStringDecoder>

#include "documents/Detection.h"

namespace varnel {
namespace {

constexpr qsizetype kSampleHead = 4 * kExaminedPrefix;

// The markers that detection looks for anywhere in a text (not only in its prefix).
constexpr char16_t kAnywhereMarkers[] = {u'娥', u'＃', u'︽'};

// The kind of the pieces after the first: a byte-order mark only starts the file.
TextKind WithoutMark(TextKind k) {
    switch (k) {
    case TextKind::Utf16LeMark: return TextKind::Utf16Le;
    case TextKind::Utf16BeMark: return TextKind::Utf16Be;
    case TextKind::Utf8Mark: return TextKind::Utf8;
    default: return k;
    }
}

bool IsUtf16(TextKind k) {
    return k == TextKind::Utf16LeMark || k == TextKind::Utf16BeMark || k == TextKind::Utf16Le ||
           k == TextKind::Utf16Be;
}

// Where bytes of a kind other than UTF-16 may be cut: just after a byte below 0x80
// (never the first byte of a two-byte or longer character), where the next byte does
// not start EF BB BF (which decoding would take for a byte-order mark). 0: nowhere.
qsizetype CutPoint(const QByteArray& b) {
    for (qsizetype i = b.size() - 2; i >= 0; --i)
        if (uchar(b[i]) < 0x80 && uchar(b[i + 1]) != 0xEF) return i + 1;
    return 0;
}

bool AllAscii(const QByteArray& b) {
    for (char c : b)
        if (uchar(c) >= 0x80) return false;
    return true;
}

}  // namespace

TextStream::TextStream(qsizetype prefixBytes, qsizetype blockBytes)
    : prefixBytes_(std::max<qsizetype>(prefixBytes, 4096)), blockBytes_(std::max<qsizetype>(blockBytes, 1)) {}

bool TextStream::fill(qsizetype bytes) {
    if (atEnd_) return false;
    const qsizetype got = in_->read(&bytes_, bytes);
    if (got < 0) {
        error_ = in_->error();
        atEnd_ = true;
        return false;
    }
    if (got < bytes) atEnd_ = true;
    return got > 0;
}

bool TextStream::open(InputReader& in, QString* error) {
    in_ = &in;
    fill(prefixBytes_);
    if (!error_.isEmpty()) {
        *error = error_;
        return false;
    }
    if (bytes_.isEmpty()) {
        *error = QStringLiteral("the file is empty");
        return false;
    }
    // The first bytes decide, cut where no character is cut in two: every test but the
    // validity of UTF-8 looks at the first 1024 bytes only.
    qsizetype cut = CutPoint(bytes_);
    while (cut < 1024 && !atEnd_) {
        fill(blockBytes_);
        cut = CutPoint(bytes_);
    }
    if (!error_.isEmpty()) {
        *error = error_;
        return false;
    }
    if (atEnd_) {
        kind_ = ClassifyTextBytes(bytes_);
        return true;
    }
    // The prefix, with room for the one byte more that the test below adds.
    QByteArray prefix;
    prefix.reserve(cut + 1);
    prefix.append(bytes_.constData(), cut);
    kind_ = ClassifyTextBytes(prefix);
    auto withBadByte = [&] {
        prefix.append('\xFF');
        const TextKind k = ClassifyTextBytes(prefix);
        prefix.chop(1);
        return k;
    };
    // UTF-8 needs the whole file to be valid UTF-8, so the rest can still make it code
    // page 936 text (or a proof file), and a prefix of plain ASCII can still turn out
    // to be UTF-8. A prefix that stays UTF-8 even with a bad byte after it (enough
    // well-formed characters to outweigh it) is UTF-8 whatever the rest holds: the
    // rest is then checked as it is decoded, and read only once.
    const bool recheck = (kind_ == TextKind::Utf8 && withBadByte() != TextKind::Utf8) ||
                         (kind_ == TextKind::Gbk && AllAscii(prefix));
    if (!recheck) return true;
    if (!in.rewind()) {
        *error = QStringLiteral("cannot read the input twice");
        return false;
    }
    bytes_.clear();
    atEnd_ = false;
    bool valid = true, multiByte = false;
    while (valid && (fill(blockBytes_) || !bytes_.isEmpty())) {
        const qsizetype n = atEnd_ ? bytes_.size() : CutPoint(bytes_);
        if (n == 0) continue;
        const QByteArrayView part(bytes_.constData(), n);
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(strict(part));
        valid = !strict.hasError();
        if (!multiByte) multiByte = !AllAscii(part.toByteArray());
        bytes_.remove(0, n);
    }
    if (!error_.isEmpty()) {
        *error = error_;
        return false;
    }
    if (kind_ == TextKind::Utf8 && !valid) {
        // What the Open makes of a file that begins so but is not UTF-8 as a whole.
        kind_ = withBadByte();
    } else if (kind_ == TextKind::Gbk && valid && multiByte) {
        kind_ = TextKind::Utf8;
    }
    if (!in.rewind()) {
        *error = QStringLiteral("cannot read the input twice");
        return false;
    }
    bytes_.clear();
    atEnd_ = false;
    return true;
}

bool TextStream::next(QString* piece) {
    for (;;) {
        qsizetype n;
        if (atEnd_) n = bytes_.size();
        else if (IsUtf16(kind_)) n = bytes_.size() & ~qsizetype(1);
        else n = CutPoint(bytes_);
        if (n == 0 && !atEnd_) {
            fill(blockBytes_);
            continue;
        }
        if (n == 0) {
            if (carry_.isEmpty()) return false;
            *piece = StyledText::NormaliseBreaks(carry_);
            carry_.clear();
            note(*piece);
            return true;
        }
        qsizetype bad = 0;
        QString text =
            DecodeTextBytes(QByteArray::fromRawData(bytes_.constData(), n), first_ ? kind_ : WithoutMark(kind_), &bad);
        undecodable_ += bad;
        first_ = false;
        bytes_.remove(0, n);
        if (!carry_.isEmpty()) {
            text.prepend(carry_);
            carry_.clear();
        }
        const bool last = atEnd_ && bytes_.isEmpty();
        if (!last && text.endsWith(u'\r')) {
            carry_ = QStringLiteral("\r");
            text.chop(1);
        }
        if (text.isEmpty()) continue;
        *piece = StyledText::NormaliseBreaks(text);
        note(*piece);
        return true;
    }
}

void TextStream::note(QStringView text) {
    if (head_.size() < kSampleHead) {
        const qsizetype take = std::min(text.size(), kSampleHead - head_.size());
        head_ += text.left(take);
        text = text.sliced(take);
    }
    for (char16_t m : kAnywhereMarkers)
        if (!markers_.contains(QChar(m)) && text.contains(QChar(m))) markers_ += QChar(m);
}

QString TextStream::detectionSample() const {
    QString head = head_;
    if (!markers_.isEmpty() && head.endsWith(u'\r')) head.chop(1);
    return head + markers_;
}

}  // namespace varnel
