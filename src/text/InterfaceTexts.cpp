/*
 * Maps each interface language to the code kept in the settings and to the name of its table
 * resource, and reads that resource's lines through TableLines.
 */
#include "InterfaceTexts.h"

#include "TableResource.h"

namespace varnel {

QString LanguageCode(Language language) {
    return language == Language::Chinese ? QStringLiteral("zhongwen") : QStringLiteral("zangwen");
}

// Only the exact lowercase codes match; an empty, misspelt or differently cased code gives no
// language.
std::optional<Language> LanguageFromCode(const QString& code) {
    if (code == u"zangwen") return Language::Tibetan;
    if (code == u"zhongwen") return Language::Chinese;
    return std::nullopt;
}

QString InterfaceResource(Language language) {
    return language == Language::Chinese ? QStringLiteral("JM_HZ") : QStringLiteral("JM_HIMA");
}

QStringList LoadInterfaceTexts(const QString& resourceName) {
    return TableLines(resourceName);
}

}  // namespace varnel
