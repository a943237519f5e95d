#pragma once
// The one way the program talks to LibreOffice: soffice --headless in a private
// profile and a private temp dir, arguments as a list (never a shell), a timeout that
// kills it, filters named explicitly.
#include <QString>

namespace varnel {

struct OfficeResult {
    bool ok = false;
    QString outputPath;  // the converted file, inside outDir
    QString error;       // a readable reason when !ok
};

// The soffice program found on PATH (or in /usr/lib/libreoffice/program), or empty.
QString FindSoffice();
bool LibreOfficeAvailable();
// Converts `inputPath` with `filter` ("rtf", "doc:MS Word 97", "docx:MS Word 2007 XML",
// "odt", "txt:Text (encoded):UTF8") into `outDir`.
OfficeResult ConvertWithLibreOffice(const QString& inputPath, const QString& filter,
                                    const QString& outDir, int timeoutMs = 120000);

}  // namespace varnel
