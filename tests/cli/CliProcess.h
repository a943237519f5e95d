#pragma once
// Runs varnel-convert with arguments as bytes (any file name), a working folder, data
// on standard input, extra environment and a file size limit; or starts it and lets
// the test signal it.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace clitest {

inline QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct Result {
    int code = -1;  // exit status, 128 + signal when killed, -1 when it did not end
    QByteArray out;
    QString err;
};

struct ProcessSetup {
    QByteArray cwd;
    QByteArray input;               // standard input
    QList<QByteArray> environment;  // NAME=value, added to ours
    rlim_t fileSizeLimit = 0;       // bytes; 0: none
    QList<int> ignoredSignals;      // set to SIG_IGN before the program starts, as nohup does
    // Standard output: a file (read back into Result::out), closed, or a pipe whose
    // reading end is already closed (a write fails with EPIPE).
    enum class Stdout { File, Closed, BrokenPipe } stdoutKind = Stdout::File;
    QByteArray program;             // the program run; empty: varnel-convert
};

inline ProcessSetup InFolder(const QByteArray& cwd, const QByteArray& input = {}) {
    ProcessSetup s;
    s.cwd = cwd;
    s.input = input;
    return s;
}

class Child {
public:
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool start(const QList<QByteArray>& args, const ProcessSetup& setup = {}) {
        if (!files_.isValid()) return false;
        const QByteArray in = QFile::encodeName(files_.filePath("in")), out = QFile::encodeName(files_.filePath("out")),
                         err = QFile::encodeName(files_.filePath("err"));
        QFile f(files_.filePath("in"));
        if (!f.open(QIODevice::WriteOnly) || f.write(setup.input) != setup.input.size()) return false;
        f.close();
        QList<QByteArray> argv = {setup.program.isEmpty() ? QByteArray(VARNEL_CONVERT_EXE) : setup.program};
        argv += args;
        std::vector<char*> av;
        for (QByteArray& a : argv) av.push_back(a.data());
        av.push_back(nullptr);
        QList<QByteArray> env;
        for (char** e = environ; *e; ++e) env << QByteArray(*e);
        env += setup.environment;
        std::vector<char*> ev;
        for (QByteArray& e : env) ev.push_back(e.data());
        ev.push_back(nullptr);
        int pipeFds[2] = {-1, -1};
        if (setup.stdoutKind == ProcessSetup::Stdout::BrokenPipe) {
            if (::pipe(pipeFds) != 0) return false;
            ::close(pipeFds[0]);
        }
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            const int i = ::open(in.constData(), O_RDONLY), o = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                      e = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(i, 0);
            ::dup2(setup.stdoutKind == ProcessSetup::Stdout::BrokenPipe ? pipeFds[1] : o, 1);
            ::dup2(e, 2);
            if (setup.stdoutKind == ProcessSetup::Stdout::Closed) ::close(1);
            if (pipeFds[1] >= 0) ::close(pipeFds[1]);
            for (const int sig : setup.ignoredSignals) ::signal(sig, SIG_IGN);
            if (!setup.cwd.isEmpty() && ::chdir(setup.cwd.constData()) != 0) ::_exit(126);
            if (setup.fileSizeLimit) {
                // The write fails (EFBIG) instead of the signal ending the program.
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit l{setup.fileSizeLimit, setup.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &l);
            }
            ::execve(av[0], av.data(), ev.data());
            ::_exit(127);
        }
        if (pipeFds[1] >= 0) ::close(pipeFds[1]);
        return true;
    }
    pid_t pid() const { return pid_; }
    Result wait(int timeoutMs = 300000) {
        Result r;
        int status = 0;
        const auto started = std::chrono::steady_clock::now();
        while (pid_ > 0) {
            const pid_t w = ::waitpid(pid_, &status, WNOHANG);
            if (w == pid_) {
                r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                pid_ = 0;
                break;
            }
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
            if (waited > timeoutMs) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                pid_ = 0;
                break;
            }
            // Most runs end within a few milliseconds: look often at first.
            ::usleep(waited < 200 ? 1000 : 20000);
        }
        QFile out(files_.filePath("out")), err(files_.filePath("err"));
        if (out.open(QIODevice::ReadOnly)) r.out = out.readAll();
        if (err.open(QIODevice::ReadOnly)) r.err = QString::fromUtf8(err.readAll());
        return r;
    }

private:
    QTemporaryDir files_;
    pid_t pid_ = 0;
};

inline Result RunProcess(const QList<QByteArray>& args, const ProcessSetup& setup = {}) {
    Child c;
    if (!c.start(args, setup)) return {};
    return c.wait();
}

}  // namespace clitest
