/*
 * Builds the message text used for file errors and file names. ErrorText puts common errno values
 * into short words and falls back to the C library's strerror text. DisplayName turns a raw file
 * name into printable text, byte by byte. The last three functions return fixed sentences.
 */
#include "Messages.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

namespace varnel {

QString ErrorText(int errnum) {
    switch (errnum) {
    case ENOSPC: return QStringLiteral("no space left on device");
    case EDQUOT: return QStringLiteral("disk quota exceeded");
    case EFBIG: return QStringLiteral("file too large for the file system or its limit");
    case EACCES:
    case EPERM: return QStringLiteral("permission denied");
    case EROFS: return QStringLiteral("read-only file system");
    case ENOENT: return QStringLiteral("no such file or folder");
    case ENOTDIR: return QStringLiteral("a part of the path is not a folder");
    case ENAMETOOLONG: return QStringLiteral("the name is too long");
    case EISDIR: return QStringLiteral("is a folder");
    case ELOOP: return QStringLiteral("too many levels of symbolic links");
    case EPIPE: return QStringLiteral("the reading side closed the pipe");
    case EIO: return QStringLiteral("input/output error");
    default: return QString::fromLocal8Bit(std::strerror(errnum));
    }
}

QString DisplayName(const QByteArray& nativePath) {
    QString out;
    const char* p = nativePath.constData();
    const qsizetype n = nativePath.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = uchar(p[i]);
        // Control bytes and DEL become two-digit hex escapes; a tab byte 0x09 becomes "\x09".
        if (c < 0x20 || c == 0x7F) {
            out += QStringLiteral("\\x%1").arg(c, 2, 16, QChar(u'0'));
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += QChar(c);
            ++i;
            continue;
        }
        // The longest valid UTF-8 sequence that starts here (one character).
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence that would run past the end of the name is treated as invalid and escaped.
        bool valid = len > 1 && i + len <= n;
        QString decoded;
        if (valid) {
            // Only this one sequence is decoded, without state. If it fails, just the lead byte is
            // escaped and scanning resumes at the next byte, so valid characters after a broken
            // one still show.
            QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            decoded = d(QByteArrayView(p + i, len));
            valid = !d.hasError();
        }
        if (valid) {
            out += decoded;
            i += len;
        } else {
            out += QStringLiteral("\\x%1").arg(c, 2, 16, QChar(u'0'));
            ++i;
        }
    }
    return out;
}

// The QString is turned back into native bytes with QFile::encodeName and then shown like any raw
// name.
QString DisplayName(const QString& path) { return DisplayName(QFile::encodeName(path)); }

QString LostCharactersText(int count) {
    return QStringLiteral("%1 characters cannot be held by code page 936 and were written as \"?\"").arg(count);
}

QString EndedEarlyText() { return QStringLiteral("the document ends early; converted what could be read"); }

QString NoTextText() { return QStringLiteral("the document holds no text"); }

}  // namespace varnel
