/*
 * Resolves control-word names for the reader. One lazily built hash map sends each word of
 * kSkipped to Kw::SkipDest and each word of kEntries to its own Kw; LookupKeyword answers
 * Kw::Unknown for every other word. SeparatorCode and SeparatorWord translate in both directions
 * between the break and tab words and the one-character codes kept in RtfLayout::separators.
 */
#include "RtfKeywords.h"

#include <unordered_map>

namespace varnel::rtf {
namespace {

struct Entry {
    const char* word;
    Kw kw;
};

// Destinations whose content is not document text.
const char* const kSkipped[] = {
    "stylesheet", "info", "pict", "object", "objdata", "themedata", "colorschememapping",
    "datastore", "latentstyles", "listtable", "listoverridetable", "generator", "xmlnstbl",
    "rsidtbl", "fldinst", "filetbl", "revtbl", "pgdsctbl", "annotation", "atnid",
    "atnauthor", "atndate", "atnref", "atnparent", "atnicn", "atntime", "bkmkstart", "bkmkend",
    "pntext", "pntxta", "pntxtb", "listtext", "nonshppict", "shppict", 
    "sp", "sn", "sv", "txe", "xe", "tc", "tcn", "userprops", "docvar", "template",
    "mmathPr", "wgrffmtfilter", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
    "aftncn", "private", "xmlopen", "xmlattrname", "xmlattrvalue", "formfield", "datafield",
    "fchars", "lchars", "pgptbl", "protusertbl", "passwordhash", "blipuid", "title",
    "subject", "author", "operator", "keywords", "comment", "doccomm", "hlinkbase",
    "category", "company", "manager", "falt", "panose", "fname", "leveltext",
    "levelnumbers", "listname", "listpicture", "picprop", "defchp", "defpap", "mhtmltag",
    "htmltag", "background", "ftnalt", "fontemb", "fontfile", "oldcprops", "oldpprops",
    "oldsprops", "oldtprops", "revtim", "creatim", "printim", "buptim", "bookmark",
    "field_private", "ebcstart", "ebcend", "shpgrp", "do", "dptxbxtext", "gridtbl",
    "tblpr", "pnseclvl", "keycode", "factoidname", "rsid", "ud_private", "xform",
};

// Several spellings share one Kw. Every underline style turns underline on, nestcell and nestrow
// act as cell and row, and both u and U read a Unicode character.
const Entry kEntries[] = {
    {"rtf", Kw::Rtf}, {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable},
    {"header", Kw::PartDest}, {"headerl", Kw::PartDest}, {"headerr", Kw::PartDest},
    {"headerf", Kw::PartDest}, {"footer", Kw::PartDest}, {"footerl", Kw::PartDest},
    {"footerr", Kw::PartDest}, {"footerf", Kw::PartDest}, {"footnote", Kw::PartDest},
    {"shptxt", Kw::PartDest}, {"shpinst", Kw::ShapeDest},
    {"upr", Kw::Upr}, {"ud", Kw::Ud}, {"fldrslt", Kw::FieldResult},
    {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca},
    {"ansicpg", Kw::AnsiCpg}, {"deff", Kw::Deff},
    {"f", Kw::Font}, {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg},
    {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
    {"fs", Kw::FontSize}, {"af", Kw::AssocFont}, {"afs", Kw::AssocSize}, {"cf", Kw::Color},
    {"b", Kw::Bold}, {"i", Kw::Italic}, {"ab", Kw::AssocBold}, {"ai", Kw::AssocItalic},
    {"ul", Kw::Underline}, {"uld", Kw::Underline}, {"uldash", Kw::Underline},
    {"uldashd", Kw::Underline}, {"uldashdd", Kw::Underline}, {"uldb", Kw::Underline},
    {"ulhwave", Kw::Underline}, {"ulldash", Kw::Underline}, {"ulth", Kw::Underline},
    {"ulthd", Kw::Underline}, {"ulthdash", Kw::Underline}, {"ulthdashd", Kw::Underline},
    {"ulthdashdd", Kw::Underline}, {"ulthldash", Kw::Underline}, {"ululdbwave", Kw::Underline},
    {"ulw", Kw::Underline}, {"ulwave", Kw::Underline}, {"ulnone", Kw::UnderlineNone},
    {"v", Kw::Hidden}, {"strike", Kw::Strike}, {"striked", Kw::Strike}, {"plain", Kw::Plain},
    {"loch", Kw::Loch}, {"hich", Kw::Hich}, {"dbch", Kw::Dbch},
    {"rtlch", Kw::Rtlch}, {"ltrch", Kw::Ltrch}, {"fcs", Kw::Fcs},
    {"uc", Kw::Uc}, {"u", Kw::U}, {"U", Kw::U},
    {"par", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab}, {"bin", Kw::Bin},
    {"cell", Kw::Cell}, {"nestcell", Kw::Cell}, {"row", Kw::Row}, {"nestrow", Kw::Row},
    {"emdash", Kw::EmDash}, {"endash", Kw::EnDash}, {"emspace", Kw::EmSpace},
    {"enspace", Kw::EnSpace}, {"qmspace", Kw::QmSpace}, {"bullet", Kw::Bullet},
    {"lquote", Kw::LQuote}, {"rquote", Kw::RQuote}, {"ldblquote", Kw::LDblQuote},
    {"rdblquote", Kw::RDblQuote}, {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj},
    {"ltrmark", Kw::LtrMark}, {"rtlmark", Kw::RtlMark},
};

const std::unordered_map<std::string_view, Kw>& Map() {
    // Built once, on the first call; a function-local static is initialised once even across
    // threads. The keys view string literals, so they stay valid for the life of the program.
    static const std::unordered_map<std::string_view, Kw> map = [] {
        std::unordered_map<std::string_view, Kw> m;
        for (const char* w : kSkipped) m.emplace(w, Kw::SkipDest);
        // emplace keeps an existing key, so a word present in both lists would stay SkipDest.
        for (const Entry& e : kEntries) m.emplace(e.word, e.kw);
        return m;
    }();
    return map;
}

}  // namespace

// The nested cell and row words get lowercase codes distinct from plain cell and row, even though
// both read as Kw::Cell or Kw::Row, so the code tells them apart. A result of 0 means the word
// makes no separator.
char SeparatorCode(std::string_view word) {
    if (word == "par") return 'P';
    if (word == "line") return 'L';
    if (word == "row") return 'R';
    if (word == "nestrow") return 'r';
    if (word == "cell") return 'C';
    if (word == "nestcell") return 'c';
    if (word == "tab") return 'T';
    return 0;
}

// Each word ends with a space, which ends the control word so that following letters or digits are
// not read into it. Both 'P' and any unknown code give \par.
const char* SeparatorWord(char code) {
    switch (code) {
    case 'L': return "\\line ";
    case 'R': return "\\row ";
    case 'r': return "\\nestrow ";
    case 'C': return "\\cell ";
    case 'c': return "\\nestcell ";
    case 'T': return "\\tab ";
    default: return "\\par ";
    }
}

Kw LookupKeyword(std::string_view word) {
    const auto& m = Map();
    const auto it = m.find(word);
    return it == m.end() ? Kw::Unknown : it->second;
}

}  // namespace varnel::rtf
