#pragma once
// The one way the program writes an output file. A regular file (or a new one) is
// written into a temporary file beside it and renamed over it only when everything
// was written, so a failure or an interrupt leaves the previous file untouched; the
// replaced file's permissions (and, where allowed, owner) are kept, a new file gets
// the usual permissions. An existing FIFO or character device is written straight
// into, and "-" is the standard output. File names are bytes, as the system holds
// them.
#include <QByteArray>
#include <QString>

namespace varnel {

struct OutputOptions {
    // false: an existing file (or link, FIFO, device) of that name is not replaced;
    // the check is made again, atomically, when the file is renamed into place.
    bool replaceExisting = true;
    // false: a symbolic link of that name is replaced itself, never followed.
    bool followLinks = true;
};

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { cancel(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Prepares the output; on failure *error says why (without the file's name).
    bool open(const QByteArray& path, const OutputOptions& options, QString* error);
    bool open(const QString& path, QString* error);  // the window: default options
    bool isOpen() const { return fd_ >= 0; }
    // Buffered; after the first failure nothing more is written and commit fails.
    bool write(const char* data, qsizetype size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // A write failed (a full disk, a closed pipe): nothing more is written, and commit
    // says why.
    bool failed() const { return errno_ != 0; }
    // Puts the output in place (renames the temporary file).
    bool commit(QString* error);
    // Removes the temporary file; an output written straight into keeps what it got.
    void cancel();

    // An output that is not replaced through a temporary file.
    bool isDirect() const { return kind_ != Kind::Replace; }

private:
    enum class Kind { Replace, Direct, StandardOutput };
    bool flush();
    bool writeAll(const char* data, qsizetype size);
    bool fail(int errnum);
    QString failure() const;
    void closeFd();

    Kind kind_ = Kind::Replace;
    OutputOptions options_;
    QByteArray target_;  // the name the result gets
    QByteArray temp_;    // the temporary file, while it exists
    int fd_ = -1;
    QByteArray buffer_;
    int errno_ = 0;      // the first failure
};

}  // namespace varnel
