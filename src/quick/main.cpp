// varnel-convert: the program users run. It links neither Qt nor ICU, so that it
// starts in a fraction of the time the full converter needs, and converts the common
// case itself: one plain text file between a legacy encoding and Unicode Tibetan (or
// between two legacy encodings), written as UTF-8 or UTF-16. Everything else, and
// anything in that case it cannot reproduce byte for byte (see QuickConvert.h), is
// handed to the full program varnel-convert-full by execv with the same arguments,
// before anything visible has happened.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "documents/BinaryKind.h"
#include "quick/QuickConvert.h"

using namespace varnel::quick;

namespace {

char** gArgv = nullptr;

// Where the full program lies relative to this one's folder once installed; in the
// build tree it lies beside it.
#ifndef VARNEL_FULL_FROM_FRONT
#define VARNEL_FULL_FROM_FRONT "varnel-convert-full"
#endif

// Tests name a file in VARNEL_QUICK_TRACE; each run appends the path it took.
void Trace(const char* path) {
    const char* file = std::getenv("VARNEL_QUICK_TRACE");
    if (!file || !*file) return;
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    (void)!::write(fd, path, std::strlen(path));
    ::close(fd);
}

[[noreturn]] void RunFull() {
    Trace("full\n");
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir;
    if (n > 0) {
        self[n] = 0;
        dir = self;
        dir.erase(dir.rfind('/') + 1);
    }
    const std::string candidates[] = {dir + VARNEL_FULL_FROM_FRONT, dir + "varnel-convert-full"};
    for (const std::string& c : candidates)
        if (!dir.empty() && ::access(c.c_str(), X_OK) == 0) {
            ::execv(c.c_str(), gArgv);
            std::fprintf(stderr, "varnel-convert: cannot run the full converter %s: %s\n", c.c_str(),
                         std::strerror(errno));
            std::exit(2);
        }
    std::fprintf(stderr, "varnel-convert: the full converter is missing (looked for %s)\n",
                 candidates[0].c_str());
    std::exit(2);
}

// --- the arguments of the one case handled here -------------------------------------

// Equal in any ASCII letter case; bytes outside ASCII never match.
bool SameAscii(const char* a, const char* b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c | 0x20 : c; };
    for (; *a && *b; ++a, ++b) {
        const unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 0x80 || lower(x) != lower(y)) return false;
    }
    return *a == *b;
}

bool EncodingNamed(const char* v, Enc* e) {
    static const char* const names[] = {"BZD", "TY", "FZ", "HG", "Himalaya"};
    for (int i = 0; i < 5; ++i)
        if (SameAscii(v, names[i])) {
            *e = Enc(i);
            return true;
        }
    return false;
}

// Whether a name ends, in any letter case, with one of the document extensions that
// the full program reads or writes as documents; names whose last five bytes are not
// all ASCII are left to the full program as well.
bool DocumentName(const std::string& name) {
    const std::string base = name.substr(name.rfind('/') + 1);
    for (size_t i = base.size() >= 5 ? base.size() - 5 : 0; i < base.size(); ++i)
        if (static_cast<unsigned char>(base[i]) >= 0x80) return true;
    const size_t dot = base.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = base.substr(dot);
    for (const char* d : {".rtf", ".doc", ".docx", ".odt", ".pdf"})
        if (SameAscii(ext.c_str(), d)) return true;
    return false;
}

struct Args {
    Enc from = Enc::Himalaya, to = Enc::Himalaya;
    OutFormat format = OutFormat::Utf8;
    bool formatGiven = false;
    std::string input, output;
};

// The quick case: --from, --to, --mode plain and --format utf8|utf16, each at most
// once, and INPUT OUTPUT; anything else is for the full program.
bool Parse(int argc, char** argv, Args* a) {
    bool fromGiven = false, toGiven = false, modeGiven = false, ended = false;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string raw = argv[i];
        if (ended || raw == "-" || raw.empty() || raw[0] != '-') {
            if (positional == 2) return false;
            (positional++ == 0 ? a->input : a->output) = raw;
            continue;
        }
        if (raw == "--") {
            ended = true;
            continue;
        }
        const size_t eq = raw.compare(0, 2, "--") == 0 ? raw.find('=') : std::string::npos;
        const std::string name = raw.substr(0, eq);
        std::string value;
        if (eq != std::string::npos) {
            value = raw.substr(eq + 1);
        } else {
            if (i + 1 >= argc) return false;
            value = argv[++i];
        }
        bool* given;
        if (name == "--from") given = &fromGiven;
        else if (name == "--to") given = &toGiven;
        else if (name == "--mode") given = &modeGiven;
        else if (name == "--format") given = &a->formatGiven;
        else return false;
        if (*given) return false;
        *given = true;
        if (name == "--from" && !EncodingNamed(value.c_str(), &a->from)) return false;
        if (name == "--to" && !EncodingNamed(value.c_str(), &a->to)) return false;
        if (name == "--mode" && !SameAscii(value.c_str(), "plain")) return false;
        if (name == "--format") {
            if (SameAscii(value.c_str(), "utf8")) a->format = OutFormat::Utf8;
            else if (SameAscii(value.c_str(), "utf16")) a->format = OutFormat::Utf16;
            else return false;
        }
    }
    if (!fromGiven || !toGiven || a->from == a->to || positional != 2) return false;
    if (a->input == "-" || a->output == "-" || DocumentName(a->input)) return false;
    return a->formatGiven || !DocumentName(a->output);
}

// --- the output file ----------------------------------------------------------------

// The temporary file being written, removed on SIGINT, SIGTERM and SIGHUP.
char gTemp[8192];
volatile sig_atomic_t gTempLive = 0;

extern "C" void OnInterrupt(int sig) {
    if (gTempLive) {
        ::unlink(gTemp);
        const char message[] =
            "varnel-convert: interrupted; the output being written was not put in place and temporary files were removed\n";
        (void)!::write(STDERR_FILENO, message, sizeof message - 1);
    }
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

void DropTemp(int fd) {
    if (fd >= 0) ::close(fd);
    gTempLive = 0;
    ::unlink(gTemp);
}

// Converts into a temporary file beside OUTPUT and renames it into place; false, with
// nothing left behind, where the full program is to do it.
bool Convert(const Args& a) {
    struct stat in {};
    if (::stat(a.input.c_str(), &in) != 0 || !S_ISREG(in.st_mode)) return false;
    // A new output gets 0666 less the umask; an existing regular file of ours keeps
    // its permissions. Links, other kinds of file, files of another owner and the
    // input itself are the full program's to handle.
    mode_t mode;
    struct stat out {};
    if (::lstat(a.output.c_str(), &out) == 0) {
        if (!S_ISREG(out.st_mode) || out.st_uid != ::geteuid() || out.st_gid != ::getegid()) return false;
        if (out.st_dev == in.st_dev && out.st_ino == in.st_ino) return false;
        if (::faccessat(AT_FDCWD, a.output.c_str(), W_OK, AT_EACCESS) != 0) return false;
        mode = out.st_mode & 07777;
    } else {
        if (errno != ENOENT) return false;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const int inFd = ::open(a.input.c_str(), O_RDONLY | O_CLOEXEC);
    if (inFd < 0) return false;
    // What is plainly no text (an image, an archive) is refused by the full program,
    // and a PDF, whatever its name, is a document for it.
    unsigned char head[varnel::kBinaryKindBytes];
    const ssize_t headBytes = ::pread(inFd, head, sizeof head, 0);
    if (headBytes > 0 && (varnel::BinaryKindOf(head, size_t(headBytes)) ||
                          (headBytes >= 5 && std::memcmp(head, "%PDF-", 5) == 0))) {
        ::close(inFd);
        return false;
    }
    const size_t slash = a.output.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : a.output.substr(0, slash);
    const std::string pattern = folder + "/." + a.output.substr(slash + 1).substr(0, 100) + ".XXXXXX";
    if (pattern.size() >= sizeof gTemp) return false;
    std::memcpy(gTemp, pattern.c_str(), pattern.size() + 1);
    // The temporary file is registered for the signal handler from its creation on.
    sigset_t signals, previous;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, &previous);
    const int fd = ::mkostemp(gTemp, O_CLOEXEC);
    gTempLive = fd >= 0;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        ::close(inFd);
        return false;
    }
    ::fchmod(fd, mode);
    Unconverted unconverted;
    bool converted = false;
    const Result r = ConvertText(inFd, fd, a.from, a.to, a.format, &unconverted, &converted);
    ::close(inFd);
    // The full program names the input as it is only when it is printable ASCII.
    bool plainName = true;
    for (const char c : a.input) plainName = plainName && c >= 0x20 && c < 0x7F;
    // The data reaches the disk before the old file is replaced, so that a full disk
    // is seen here.
    // A text that nothing was converted in may be of another encoding than the source:
    // the full program judges it and says so.
    if (r != Result::Done || !converted || (unconverted.occurrences > 0 && !plainName) ||
        (::fsync(fd) != 0 && errno != EINVAL)) {
        DropTemp(fd);
        return false;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        DropTemp(-1);
        return false;
    }
    sigprocmask(SIG_BLOCK, &signals, &previous);
    const bool placed = ::rename(gTemp, a.output.c_str()) == 0;
    if (!placed) ::unlink(gTemp);
    gTempLive = 0;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    // The full program says this before it puts the output in place; it is said here
    // only once nothing can fail any more, which leaves stderr the same.
    if (placed && unconverted.occurrences > 0)
        std::fprintf(stderr, "varnel-convert: %s: %llu unconverted (%zu distinct, %llu code units)\n", a.input.c_str(),
                     static_cast<unsigned long long>(unconverted.occurrences), unconverted.distinct.size(),
                     static_cast<unsigned long long>(unconverted.units));
    return placed;
}

}  // namespace

int main(int argc, char** argv) {
    gArgv = argv;
    Args a;
    if (!Parse(argc, argv, &a)) RunFull();
    // A signal the program was started ignoring (nohup) stays ignored, here and in the
    // full program, which inherits the dispositions through execv.
    bool handled[3] = {};
    const int interrupts[3] = {SIGINT, SIGTERM, SIGHUP};
    for (int i = 0; i < 3; ++i) {
        struct sigaction inherited {};
        handled[i] = !(sigaction(interrupts[i], nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN);
        if (handled[i]) std::signal(interrupts[i], OnInterrupt);
    }
    if (!Convert(a)) {
        for (int i = 0; i < 3; ++i)
            if (handled[i]) std::signal(interrupts[i], SIG_DFL);
        RunFull();
    }
    Trace("quick\n");
    return 0;
}
