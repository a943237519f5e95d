#pragma once
// The one way the program talks to LibreOffice: soffice --headless in a private
// profile and a private temp dir, arguments as a list (never a shell), a timeout that
// kills it, filters named explicitly. LibreOffice runs in a process group of its own,
// registered so that an interrupted program ends it; its profile and temporary files
// live in registered temporary folders.
#include <QByteArray>
#include <QString>
#include <functional>

namespace varnel {

class OutputFile;

struct OfficeResult {
    bool ok = false;
    bool cancelled = false;  // the user's cancel ended the run
    QString outputPath;  // the converted file, inside outDir
    QString error;       // a readable reason when !ok: one line, without LibreOffice's console output
};

// Asked while LibreOffice runs on this thread; true ends the run as a timeout does.
using OfficeCancelCheck = std::function<bool()>;
// Installs a cancel check for the LibreOffice runs of this thread while it lives.
class OfficeCancelScope {
public:
    explicit OfficeCancelScope(OfficeCancelCheck check);
    ~OfficeCancelScope();
    OfficeCancelScope(const OfficeCancelScope&) = delete;
    OfficeCancelScope& operator=(const OfficeCancelScope&) = delete;

private:
    OfficeCancelCheck check_;
    const OfficeCancelCheck* previous_;
};
const OfficeCancelCheck* CurrentCancelCheck();

// The soffice program found on PATH (or in /usr/lib/libreoffice/program), or empty.
QString FindSoffice();
bool LibreOfficeAvailable();
// Says which package to install.
QString LibreOfficeMissingText();
// Converts `inputPath` with `filter` ("rtf", "doc:MS Word 97", "docx:MS Word 2007 XML",
// "odt", "txt:Text (encoded):UTF8") into `outDir`.
OfficeResult ConvertWithLibreOffice(const QString& inputPath, const QString& filter,
                                    const QString& outDir, int timeoutMs = 120000);

struct OfficeRoundTrip {
    bool ok = false;
    bool missing = false;  // soffice is not installed
    bool cancelled = false;  // the user's cancel ended the run
    QByteArray bytes;      // the converted document
    QString error;
};

// The round trip that opening and saving share: `writeInput` writes the document
// into a private folder as "document.<inputExtension>" (so that LibreOffice sees
// neither the user's file name nor leaves lock files beside it), LibreOffice converts
// it with `filter`, and the result comes back as bytes. Nothing outlives the call.
OfficeRoundTrip RoundTripThroughOffice(const QString& inputExtension,
                                       const std::function<void(OutputFile&)>& writeInput,
                                       const QString& filter, int timeoutMs = 120000);

}  // namespace varnel
