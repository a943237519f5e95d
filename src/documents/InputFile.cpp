/*
 * Checks the names given as inputs and reads them through POSIX descriptors. CheckInputFile
 * refuses anything but a regular file or "-", with a message that says what the name is. It also
 * records the device and inode, so that IsSameFile can later tell whether an output name reaches
 * the same file. InputReader opens a name, or borrows standard input without owning it, and reads
 * in loops that retry interrupted calls. It also remembers whether it can seek back to the start.
 * ReadInputFile drives an InputReader in one-megabyte pieces until the end.
 */
#include "InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "documents/Messages.h"

namespace varnel {
namespace {

QString WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("is a folder, not a file");
    if (S_ISFIFO(mode)) return QStringLiteral("is a FIFO (named pipe), not a file; give - to read standard input");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("is a device, not a file");
    if (S_ISSOCK(mode)) return QStringLiteral("is a socket, not a file");
    return QStringLiteral("is not a regular file");
}

// Only ENOENT gets its own wording here; every other error number goes through ErrorText.
QString NotReadable(int errnum) {
    return errnum == ENOENT ? QStringLiteral("no such file") : ErrorText(errnum);
}

}  // namespace

bool CheckInputFile(const QByteArray& path, QString* error, InputIdentity* identity) {
    struct stat st {};
    if (path == "-") {
        // Standard input redirected from a file is that file: an output of the same
        // name would replace what is being read.
        if (identity)
            *identity = ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) ? InputIdentity{st.st_dev, st.st_ino, true}
                                                                                 : InputIdentity{};
        return true;
    }
    // stat follows symbolic links, so a link to a regular file passes and its target's identity is
    // recorded.
    if (::stat(path.constData(), &st) != 0) {
        *error = NotReadable(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = WhatItIs(st.st_mode);
        return false;
    }
    if (identity) *identity = InputIdentity{st.st_dev, st.st_ino, true};
    return true;
}

bool IsSameFile(const QByteArray& path, const InputIdentity& input) {
    if (!input.known || path == "-") return false;
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && st.st_dev == input.device && st.st_ino == input.inode;
}

InputReader::~InputReader() {
    if (own_ && fd_ >= 0) ::close(fd_);
}

bool InputReader::open(const QByteArray& path, QString* error) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
        own_ = false;
    } else {
        // The type check comes before open, so a folder, FIFO or device is refused with its own
        // message instead of being opened.
        if (!CheckInputFile(path, error)) return false;
        fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            *error = NotReadable(errno);
            return false;
        }
        own_ = true;
    }
    struct stat st {};
    // Rewinding seeks to offset 0, so it is allowed only when the input is a regular file that has
    // not yet been read from. A redirected standard input whose offset is already past 0 cannot
    // rewind.
    seekable_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && ::lseek(fd_, 0, SEEK_CUR) == 0;
    return true;
}

// The buffer first grows by the whole of `max`, is filled until `max` bytes or the end arrive, and
// is then cut back to what came. For example, with a size of 10, `max` 4 and reads of 3 then 0
// bytes, it ends at 13 and returns 3. A short count therefore means the end was reached. On an
// error, *out returns to its size before the call.
qsizetype InputReader::read(QByteArray* out, qsizetype max) {
    const qsizetype start = out->size();
    out->resize(start + max);
    qsizetype got = 0;
    while (got < max) {
        const ssize_t n = ::read(fd_, out->data() + start + got, size_t(max - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = ErrorText(errno);
            out->resize(start);
            return -1;
        }
        if (n == 0) break;
        got += n;
    }
    out->resize(start + got);
    return got;
}

bool InputReader::rewind() { return seekable_ && ::lseek(fd_, 0, SEEK_SET) == 0; }

bool ReadInputFile(const QByteArray& path, QByteArray* bytes, QString* error) {
    InputReader in;
    if (!in.open(path, error)) return false;
    bytes->clear();
    struct stat st {};
    // read() first resizes by a whole piece even when nothing is left, so the reserve covers the
    // file plus one piece. The last, empty read then needs no reallocation.
    if (path != "-" && ::stat(path.constData(), &st) == 0) bytes->reserve(qsizetype(st.st_size) + (1 << 20) + 1);
    for (;;) {
        const qsizetype n = in.read(bytes, 1 << 20);
        if (n < 0) {
            *error = in.error();
            return false;
        }
        // Because read() only returns fewer bytes than asked at the end, a zero here means the
        // whole input has been read.
        if (n == 0) return true;
    }
}

}  // namespace varnel
