#pragma once
// Input files by name, as the system holds names (bytes): what a name that cannot be
// read as a document is, and the reading itself. "-" is the standard input.
#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace varnel {

struct InputIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;  // false for a standard input that is no regular file
};

// An input that can be read as a document: a regular file (or "-"). Otherwise *error
// says what the name is: no such file, a folder, a FIFO, a device, a name too long...
bool CheckInputFile(const QByteArray& path, QString* error, InputIdentity* identity = nullptr);
// Whether `path` names the same file as `input` (through any spelling, link or hard
// link). A name that does not exist names no file.
bool IsSameFile(const QByteArray& path, const InputIdentity& input);

// Reads the whole input.
bool ReadInputFile(const QByteArray& path, QByteArray* bytes, QString* error);

// Reads an input piece by piece; a regular file can be read again from the start.
class InputReader {
public:
    InputReader() = default;
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    bool open(const QByteArray& path, QString* error);
    // Appends up to `max` bytes to *out; 0 at the end; -1 on a read error (error()).
    qsizetype read(QByteArray* out, qsizetype max);
    bool rewind();
    bool canRewind() const { return seekable_; }
    QString error() const { return error_; }

private:
    int fd_ = -1;
    bool own_ = false;
    bool seekable_ = false;
    QString error_;
};

}  // namespace varnel
