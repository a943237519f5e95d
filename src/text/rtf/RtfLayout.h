#pragma once
// What an RTF document holds beyond its runs, so that a converted document can be
// written back as it was: the original bytes, cut into the stretches that hold
// character text ("holes") and everything else (paragraph and section properties,
// tables, pictures, fields, bookmarks, styles, lists, page setup, information), which
// is written back byte for byte.
//
// Each hole is a stretch of text read under one group state: its characters are
// [textStart, textEnd) of the text read, and every run of it carries the hole's number
// in CharFormat::keep, so converted text, which takes the keep of the source character
// it came from, finds its hole again. A hole's paragraph breaks and tabs stand for the
// control words that made them (\par, \line, \row, \cell, \tab ...), listed in order.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "text/StyledText.h"

namespace varnel::rtf {

struct RtfLayout {
    QByteArray source;  // the document's bytes
    StyledText text;    // the text as read, with each hole's number as keep

    struct Hole {
        qsizetype byteStart = 0, byteEnd = 0;  // in `source`
        int textStart = 0, textEnd = 0;        // in `text`
        qsizetype separatorStart = 0, separatorEnd = 0;  // in `separators`
    };
    std::vector<Hole> holes;
    // One code for each paragraph break or tab of the holes, in order (see RtfLayout.cpp).
    std::string separators;

    // The font table and colour table groups, braces included (-1: none).
    qsizetype fontTableStart = -1, fontTableEnd = -1;
    qsizetype colorTableStart = -1, colorTableEnd = -1;
    // Where a font table goes when the document has none: just after "{\rtf1".
    qsizetype headerEnd = 0;
    QHash<int, QString> fonts;  // the document's fonts by number
    std::vector<int> colors;    // its colour table, kAutoColor for an empty entry
};

// The control word that a separator code stands for ("\par" for an unknown one).
const char* SeparatorWord(char code);

}  // namespace varnel::rtf
