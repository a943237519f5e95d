#pragma once
// The command-line converter: options, shared input/output helpers and the commands.
#include <QString>
#include <QStringList>
#include <optional>

#include "documents/WriteFile.h"
#include "session/Session.h"
#include "text/Encodings.h"

namespace varnel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // unreadable input, unwritable output
inline constexpr int kExitUsage = 2;   // bad arguments, a route that cannot run

struct Options {
    QString command;  // "convert", "detect", "sort", "extension"
    std::optional<Encoding> from, to;
    QString mode = QStringLiteral("plain");  // plain | scripts | encodings
    QString dedrisVariant = QStringLiteral("Ededris");
    std::optional<OutputFormat> format;
    bool hasSelection = false;
    int selStart = 0, selLength = 0;
    QString outDir;
    QString extension;  // to-basic | to-extension | to-jbhgzwbz | to-a-tibetan
    QStringList inputs;
    QString output;
};

// Prints to stderr.
void Error(const QString& message);
int Usage(const QString& message);

// Reads INPUT into the session's editor exactly as the window's Open does.
bool LoadInput(Session& s, const QString& path, QString* error);
// Writes the editor's content in the chosen (or derived) format; reports lost
// characters for GBK on stderr.
bool WriteOutput(Session& s, const QString& path, const Options& o, QString* error);

int RunConvert(const Options& o);
int RunDetect(const Options& o);
int RunSort(const Options& o);
int RunExtension(const Options& o);

}  // namespace varnel::cli
