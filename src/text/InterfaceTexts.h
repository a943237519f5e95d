#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace varnel {

// The two interface languages.
enum class Language { Tibetan, Chinese };
// "zangwen" / "zhongwen": the names kept in the settings between runs.
QString LanguageCode(Language language);
std::optional<Language> LanguageFromCode(const QString& code);
// "JM_HIMA" (Tibetan) / "JM_HZ" (Chinese).
QString InterfaceResource(Language language);

// The interface lines of "JM_HZ" (Chinese) or "JM_HIMA" (Tibetan); line n is
// element n - 1. InterfaceLines.h names every line.
QStringList LoadInterfaceTexts(const QString& resourceName);
}  // namespace varnel
