#pragma once
// The control words the reader acts on. Every other word is ignored.
#include <cstdint>
#include <string_view>

namespace varnel::rtf {

enum class Kw : uint8_t {
    Unknown,
    // destinations with their own handling
    Rtf, FontTable, ColorTable, SkipDest, Upr, Ud, FieldResult,
    PartDest,  // headers, footers, notes, text boxes: document text when the layout is kept, else skipped
    ShapeDest,  // a shape: holds a text box's text when the layout is kept, else skipped
    // document
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff,
    // font table entries and colour table
    Font, FCharset, Cpg, Red, Green, Blue,
    // character formatting
    FontSize, AssocFont, AssocSize, Color, Bold, Italic, AssocBold, AssocItalic, Underline, UnderlineNone,
    Strike, Hidden, Plain, Loch, Hich, Dbch, Rtlch, Ltrch, Fcs,
    // characters and breaks
    Uc, U, Par, Line, Tab, Bin, Cell, Row,
    EmDash, EnDash, EmSpace, EnSpace, QmSpace, Bullet, LQuote, RQuote, LDblQuote, RDblQuote,
    Zwj, Zwnj, LtrMark, RtlMark,
};

Kw LookupKeyword(std::string_view word);

// The separator code of a word that makes a paragraph break or a tab (RtfLayout).
char SeparatorCode(std::string_view word);

}  // namespace varnel::rtf
