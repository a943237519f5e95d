#pragma once
// Temporary files and folders, and the office processes, that must not outlive the
// program. Whatever creates one registers it while holding the registry's lock, and
// unregisters it (after renaming or removing it) under the same lock; so an interrupt
// that calls AbandonTemporaries finds every temporary that exists and nothing that is
// already in its final place.
#include <QByteArray>
#include <QString>
#include <csignal>
#include <mutex>

namespace varnel {

// Held while a temporary is created and registered, or renamed and unregistered.
std::unique_lock<std::mutex> LockTemporaries();
// Both with the lock held. `folder`: removed with everything in it.
void RegisterTemporary(const QByteArray& path, bool folder);
void UnregisterTemporary(const QByteArray& path);
// The leader of a process group that an interrupt must end (LibreOffice runs in a
// session of its own, out of reach of the terminal's signals). With the lock held.
void RegisterProcessGroup(qint64 leader);
void UnregisterProcessGroup(qint64 leader);

// For an interrupted program: ends every registered process group, removes every
// registered temporary and keeps the lock, so that nothing new is created or renamed
// into place before the program ends. Call it once, from a normal thread (not from a
// signal handler).
void AbandonTemporaries();

// The signals that end a program with this clean-up: SIGINT, SIGTERM, SIGHUP.
sigset_t InterruptSignals();

// A private folder under the system's temporary folder, registered while it exists
// and removed with its content when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    bool isValid() const { return !path_.isEmpty(); }
    QString path() const { return QString::fromLocal8Bit(path_); }
    QString filePath(const QString& name) const { return path() + u'/' + name; }

private:
    QByteArray path_;
};

}  // namespace varnel
