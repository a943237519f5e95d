/*
 * Writes output in one of three ways: to standard output for the path "-", in place to a FIFO or
 * character device, or into a hidden temporary file beside the target that commit then renames
 * over it, so a failed write leaves the target as it was. The calls go open, any number of writes,
 * then commit or cancel; open first cancels whatever an earlier open left. Writes collect in a 1
 * MiB buffer, and the first error is kept in errno_, so every later write, flush and commit
 * reports it. Temporaries are registered under the shared lock while they exist.
 */
#include "OutputFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "documents/Messages.h"
#include "documents/TempFiles.h"

namespace varnel {
namespace {

// Buffered writes that would pass this size flush first, and pieces of at least this size bypass
// the buffer.
constexpr qsizetype kBufferSize = 1 << 20;

// The permissions a new file gets: 0666 less the process's umask.
mode_t NewFileMode() {
    // The umask can only be read by setting it, so it is set to 0 and restored at once; call_once
    // does this a single time and caches the result (umask 022 gives 0644).
    static mode_t mode = 0;
    static std::once_flag once;
    std::call_once(once, [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    });
    return mode;
}

// "a/b" gives "a", "b" gives "." and "/b" gives "/".
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return ".";
    if (slash == 0) return "/";
    return path.left(slash);
}

// With no slash, lastIndexOf gives -1, so the whole path is the base.
QByteArray BaseOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QString KindText(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("is a folder");
    if (S_ISBLK(mode)) return QStringLiteral("is a block device; it is not written to");
    if (S_ISSOCK(mode)) return QStringLiteral("is a socket");
    return QStringLiteral("is not a regular file");
}

}  // namespace

bool OutputFile::open(const QString& path, QString* error) {
    return open(QFile::encodeName(path), OutputOptions{}, error);
}

bool OutputFile::open(const QByteArray& path, const OutputOptions& options, QString* error) {
    cancel();
    options_ = options;
    errno_ = 0;
    buffer_.clear();
    // Standard output gets no temporary, and closeFd never closes it.
    if (path == "-") {
        kind_ = Kind::StandardOutput;
        fd_ = STDOUT_FILENO;
        return true;
    }
    if (path.isEmpty()) {
        *error = QStringLiteral("no file name");
        return false;
    }
    struct stat st {};
    // lstat, so that a link is seen as the link and not as what it names.
    bool exists = ::lstat(path.constData(), &st) == 0;
    if (!exists && errno != ENOENT) {
        *error = ErrorText(errno);
        return false;
    }
    if (exists && !options.replaceExisting) {
        *error = QStringLiteral("already exists");
        return false;
    }
    target_ = path;
    if (exists && S_ISLNK(st.st_mode)) {
        // Followed: the file the link names is replaced and the link stays. A link that
        // names nothing, or one that must not be followed, is replaced itself.
        char resolved[PATH_MAX];
        if (options.followLinks && ::realpath(path.constData(), resolved)) {
            target_ = QByteArray(resolved);
            exists = ::stat(target_.constData(), &st) == 0;
        } else {
            exists = false;
        }
    }
    // A FIFO or character device is opened and written directly instead of being replaced.
    if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
            const int fd = ::open(target_.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                *error = ErrorText(errno);
                return false;
            }
            kind_ = Kind::Direct;
            fd_ = fd;
            return true;
        }
        *error = KindText(st.st_mode);
        return false;
    }
    // A file that may not be written is not replaced behind its back either.
    if (exists && ::faccessat(AT_FDCWD, target_.constData(), W_OK, AT_EACCESS) != 0) {
        *error = ErrorText(errno);
        return false;
    }
    const QByteArray folder = FolderOf(target_);
    // The temporary sits in the target's own folder, so the final rename stays on one file system;
    // the base is cut to 100 bytes to keep the name short.
    QByteArray pattern = folder + "/." + BaseOf(target_).left(100) + ".XXXXXX";
    {
        auto lock = LockTemporaries();
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            *error = QStringLiteral("cannot create a temporary file in %1: %2").arg(DisplayName(folder), ErrorText(errno));
            return false;
        }
        RegisterTemporary(pattern, false);
        fd_ = fd;
        temp_ = pattern;
    }
    kind_ = Kind::Replace;
    if (exists) {
        ::fchmod(fd_, st.st_mode & 07777);
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd_, st.st_uid, st.st_gid) != 0)
            (void)::fchown(fd_, uid_t(-1), st.st_gid);
    } else {
        ::fchmod(fd_, NewFileMode());
    }
    buffer_.reserve(kBufferSize);
    return true;
}

bool OutputFile::fail(int errnum) {
    // Only the first error is kept; an errnum of 0 is recorded as EIO.
    if (!errno_) errno_ = errnum ? errnum : EIO;
    return false;
}

bool OutputFile::writeAll(const char* p, qsizetype left) {
    while (left > 0 && !errno_) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0) {
            // An interrupted write is retried, and a partial write continues from where it
            // stopped.
            if (errno == EINTR) continue;
            return fail(errno);
        }
        p += n;
        left -= n;
    }
    return !errno_;
}

bool OutputFile::flush() {
    writeAll(buffer_.constData(), buffer_.size());
    buffer_.resize(0);
    return !errno_;
}

bool OutputFile::write(const char* data, qsizetype size) {
    if (fd_ < 0 || errno_) return false;
    // For example, with 900 KiB buffered, a 200 KiB write flushes the 900 KiB first and then
    // buffers the 200 KiB.
    if (buffer_.size() + size > kBufferSize && !flush()) return false;
    if (size >= kBufferSize) return writeAll(data, size);  // large pieces go straight out
    buffer_.append(data, size);
    return true;
}

QString OutputFile::failure() const {
    const QString reason = ErrorText(errno_);
    // Only a replacement mentions its temporary, which cancel removes after this text is built.
    if (kind_ != Kind::Replace || temp_.isEmpty()) return reason;
    return QStringLiteral("%1 (while writing the temporary file %2, now removed; the output was not changed)")
        .arg(reason, DisplayName(temp_));
}

void OutputFile::closeFd() {
    if (fd_ >= 0 && kind_ != Kind::StandardOutput) ::close(fd_);
    fd_ = -1;
}

bool OutputFile::commit(QString* error) {
    if (fd_ < 0) {
        *error = QStringLiteral("the output is not open");
        return false;
    }
    flush();
    if (kind_ == Kind::Replace && !errno_) {
        // Whatever the file system only reports when the data reaches the disk (a full
        // disk on some systems) is seen here, before the old file is replaced.
        if (::fsync(fd_) != 0 && errno != EINVAL) fail(errno);
    }
    if (!errno_ && kind_ != Kind::StandardOutput) {
        const int fd = fd_;
        fd_ = -1;
        // fd_ is cleared before close, so the cancel that follows a failure does not close the
        // descriptor twice.
        if (::close(fd) != 0 && errno != EINTR) fail(errno);
    }
    if (errno_) {
        *error = failure();
        cancel();
        return false;
    }
    // Direct and standard-output writes are done once the data is out.
    if (kind_ != Kind::Replace) {
        fd_ = -1;
        return true;
    }
    auto lock = LockTemporaries();
    int rc;
    if (options_.replaceExisting) {
        rc = ::rename(temp_.constData(), target_.constData());
    } else {
        // RENAME_NOREPLACE fails with EEXIST if the name was taken after open checked it.
        rc = ::renameat2(AT_FDCWD, temp_.constData(), AT_FDCWD, target_.constData(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the atomic form: a hard link fails just the same
            // when the name is taken.
            rc = ::link(temp_.constData(), target_.constData());
            if (rc == 0) ::unlink(temp_.constData());
        }
    }
    // On any failure the temporary is removed, so nothing is left beside the target.
    if (rc != 0) {
        *error = errno == EEXIST ? QStringLiteral("already exists")
                                 : QStringLiteral("cannot put the written file in place: ") + ErrorText(errno);
        ::unlink(temp_.constData());
    }
    UnregisterTemporary(temp_);
    temp_.clear();
    return rc == 0;
}

// Closes the descriptor, removes any temporary and drops buffered data; the target is never
// touched.
void OutputFile::cancel() {
    closeFd();
    if (!temp_.isEmpty()) {
        auto lock = LockTemporaries();
        ::unlink(temp_.constData());
        UnregisterTemporary(temp_);
        temp_.clear();
    }
    buffer_.clear();
}

}  // namespace varnel
