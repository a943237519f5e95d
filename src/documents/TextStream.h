#pragma once
// A text file read and decoded piece by piece, in memory that does not grow with the
// file, giving exactly the text that the Open decodes from the whole file: the same
// kind (decided from the first megabyte and, where UTF-8 against code page 936 depends
// on the rest, a pass over the rest), the same characters, paragraph breaks as CR LF.
// Pieces are cut after a byte below 0x80, which ends every character of every kind.
#include <QByteArray>
#include <QString>

#include "documents/InputFile.h"
#include "documents/OpenFile.h"

namespace varnel {

class TextStream {
public:
    // The kind is decided from the first `prefixBytes` (at least 4096; more when they
    // end without a clean cut), the text read `blockBytes` at a time (small enough that
    // the buffers stay in the processor's cache and few pages are touched); small
    // sizes are for tests.
    explicit TextStream(qsizetype prefixBytes = 1 << 20, qsizetype blockBytes = 1 << 18);

    // `in` must be able to rewind when the kind needs the pass over the rest (a regular
    // file); the stream reads it from the start.
    bool open(InputReader& in, QString* error);
    TextKind kind() const { return kind_; }
    // The next piece of text; false at the end, or on a read error (error() says why).
    bool next(QString* piece);
    QString error() const { return error_; }
    // Bytes read so far that could not be decoded (shown as U+FFFD or dropped).
    qsizetype undecodableBytes() const { return undecodable_; }

    // After the end: a text that detection judges as it judges the whole text: the
    // text's first units, then each marker that detection looks for anywhere and that
    // only the rest holds.
    QString detectionSample() const;

private:
    bool fill(qsizetype bytes);
    void note(QStringView text);

    qsizetype prefixBytes_;
    qsizetype blockBytes_;
    InputReader* in_ = nullptr;
    TextKind kind_ = TextKind::Gbk;
    QByteArray bytes_;      // read, not yet decoded
    bool atEnd_ = false;
    bool first_ = true;
    QString carry_;         // a CR that may pair with an LF of the next piece
    QString error_;
    qsizetype undecodable_ = 0;
    QString head_;          // the first units of the text
    QString markers_;       // markers found after them
};

}  // namespace varnel
