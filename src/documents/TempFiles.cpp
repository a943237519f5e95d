#include "TempFiles.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace varnel {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<QByteArray, bool>> temporaries;  // path, folder
    std::vector<qint64> groups;
};

Registry& TheRegistry() {
    static Registry* r = new Registry;  // never destroyed: an interrupt may need it at exit
    return *r;
}

void Remove(const QByteArray& path, bool folder) {
    std::error_code ignored;
    const std::filesystem::path p(path.toStdString());
    if (folder) std::filesystem::remove_all(p, ignored);
    else std::filesystem::remove(p, ignored);
}

// Ends the group and waits (a few seconds at most) until no member is left, so that
// nothing writes into a folder after it has been removed.
void EndGroup(qint64 leader) {
    const pid_t pid = pid_t(leader);
    ::kill(-pid, SIGKILL);
    for (int i = 0; i < 100; ++i) {
        ::waitpid(pid, nullptr, WNOHANG);  // the leader is our child: reap it
        if (::kill(-pid, 0) != 0 && errno == ESRCH) return;
        ::usleep(50 * 1000);
    }
}

}  // namespace

std::unique_lock<std::mutex> LockTemporaries() { return std::unique_lock<std::mutex>(TheRegistry().mutex); }

void RegisterTemporary(const QByteArray& path, bool folder) { TheRegistry().temporaries.emplace_back(path, folder); }

void UnregisterTemporary(const QByteArray& path) {
    auto& v = TheRegistry().temporaries;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& e) { return e.first == path; }), v.end());
}

void RegisterProcessGroup(qint64 leader) { TheRegistry().groups.push_back(leader); }

void UnregisterProcessGroup(qint64 leader) {
    auto& v = TheRegistry().groups;
    v.erase(std::remove(v.begin(), v.end(), leader), v.end());
}

void AbandonTemporaries() {
    Registry& r = TheRegistry();
    r.mutex.lock();  // kept: the program is ending
    for (qint64 g : r.groups) EndGroup(g);
    for (const auto& [path, folder] : r.temporaries) Remove(path, folder);
    r.temporaries.clear();
}

sigset_t InterruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

TemporaryFolder::TemporaryFolder() {
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/varnel-XXXXXX";
    auto lock = LockTemporaries();
    if (::mkdtemp(pattern.data())) {
        path_ = pattern;
        RegisterTemporary(path_, true);
    }
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.isEmpty()) return;
    auto lock = LockTemporaries();
    Remove(path_, true);
    UnregisterTemporary(path_);
}

}  // namespace varnel
