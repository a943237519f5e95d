// Opening large documents: a 50 MB file of each text kind is written to a temporary
// folder and opened into a fresh session as the window's Open does (decoding,
// detection, the editor). Prints milliseconds, MB/s and the peak memory.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "documents/OpenFile.h"
#include "text/CodePage936.h"

using namespace varnel;

namespace {

double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QString CorpusText() {
    QFile f(QStringLiteral(VARNEL_SHARED_DIR "/corpus/kangyur-D1-vinaya-prose.txt"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("བོད་ཡིག་ཀ་ཁ་ག།\n");
    return QString::fromUtf8(f.readAll());
}

// Whole copies of `unit` up to about `bytes`, so that no character is cut.
QByteArray Repeat(const QByteArray& unit, qint64 bytes) {
    QByteArray out;
    out.reserve(bytes + unit.size());
    while (out.size() + unit.size() <= bytes) out.append(unit);
    return out;
}

void Bench(const char* what, const QString& path, qint64 size) {
    Session s;
    QElapsedTimer t;
    const double cpu0 = CpuMs();
    t.start();
    const OpenOutcome r = OpenDocumentFile(s, path, OpenOptions{});
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const double cpu = CpuMs() - cpu0;
    std::printf("%-34s %5.1f MB  %6.0f ms (cpu %6.0f ms)  %6.1f MB/s  status %d  %s  %lld units  peak %ld MB\n",
                what, size / 1e6, ms, cpu, size / 1e6 / (ms / 1000.0), r.statusLine,
                DetectedName(r.detected).toUtf8().constData(), (long long)s.editor().length(),
                PeakKb() / 1024);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 size = 50LL * 1000 * 1000;
    QTemporaryDir dir;
    const QString tibetan = CorpusText();
    const QByteArray le(reinterpret_cast<const char*>(tibetan.utf16()), tibetan.size() * 2);

    struct Kind {
        const char* what;
        QByteArray bytes;
    };
    const QString bzd = QStringLiteral("俺︽俺︽中文，").repeated(1000) + QStringLiteral("\r\n");
    const Kind kinds[] = {
        {"UTF-16LE with mark (Tibetan)", QByteArray("\xFF\xFE", 2) + Repeat(le, size - 2)},
        {"UTF-16LE without mark (Tibetan)", Repeat(le, size)},
        {"UTF-8 without mark (Tibetan)", Repeat(tibetan.toUtf8(), size)},
        {"code page 936 (BZD)", Repeat(EncodeGbk(bzd), size)},
    };
    for (const Kind& k : kinds) {
        const QString path = dir.filePath(QStringLiteral("big.txt"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(k.bytes) != k.bytes.size()) return 1;
        f.close();
        Bench(k.what, path, k.bytes.size());
    }
    return 0;
}
