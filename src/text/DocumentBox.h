#pragma once
// The rich-text box operations every document holder offers: plain text and RTF of the
// whole content and of the selection, selection by position (a paragraph break counts
// as the two characters CR LF), formatting of the selection, and a synchronous change
// notification. StyledBox implements it on a StyledText (headless, fast);
// RichTextBox implements it on a QTextDocument for the editor window.
#include <QString>
#include <functional>
#include <memory>

#include "StyledText.h"

namespace varnel {

// A whole new content made ready to be placed in a box in one operation. Preparing may
// run on any thread; placing runs on the box's own.
class PreparedContent {
public:
    virtual ~PreparedContent() = default;
    StyledText text;  // breaks normalised, unset format fields filled from the box's defaults
};

class DocumentBox {
public:
    virtual ~DocumentBox() = default;

    // --- primitives -------------------------------------------------------------
    virtual int length() const = 0;
    virtual QString text() const = 0;
    virtual StyledText content() const = 0;
    virtual StyledText contentRange(int start, int len) const = 0;
    // Replaces [start, start + len) by `t`; the selection becomes empty after it and the
    // insertion format is the inserted text's last format. Notifies a change.
    virtual void replaceRange(int start, int len, const StyledText& t) = 0;
    // Applies `f` to the format of every character in [start, start + len).
    virtual void formatRange(int start, int len, const std::function<void(CharFormat&)>& f) = 0;
    virtual int rawSelStart() const = 0;
    virtual int rawSelLength() const = 0;
    virtual void setRawSelection(int start, int len) = 0;
    // Format that text inserted at an empty selection takes.
    virtual CharFormat insertionFormat() const = 0;
    virtual void setInsertionFormat(const CharFormat& f) = 0;
    // Format of unformatted text (Text set, RTF naming no font).
    virtual CharFormat defaultFormat() const = 0;

    // --- the operations callers use --------------------------------------------------
    void setText(const QString& s);           // unformatted; "" empties; caret at 0
    QString textRtf() const;
    bool setTextRtf(const QString& rtf);      // false (content kept) when it is not RTF
    bool setTextRtf(const QByteArray& rtf);
    void setContent(const StyledText& t);     // caret at 0

    // setContent in two halves, for a content made on a worker thread: prepareContent
    // reads nothing but the box's default format and may run on any thread (a box may
    // do its costly part there); adoptContent places the result as setContent does (one
    // change notification, caret at 0) and runs on the box's thread. `progressed`, when
    // given, hears how much of the preparing is done (0 .. 1) now and then.
    using BuildProgress = std::function<void(double done)>;
    virtual std::unique_ptr<PreparedContent> prepareContent(const StyledText& t,
                                                            const BuildProgress& progressed = {}) const;
    virtual void adoptContent(std::unique_ptr<PreparedContent> content);
    void clear() { setText(QString()); }

    int selStart() const { return rawSelStart(); }
    int selLength() const { return rawSelLength(); }
    // A boundary between CR and LF is taken to the paragraph break.
    void setSelection(int start, int len);

    QString selText() const;
    void setSelText(const QString& s);        // takes the insertion format
    StyledText selContent() const { return contentRange(selStart(), selLength()); }
    // Replaces the selection by runs; unset format fields come from the insertion format.
    void insertStyled(const StyledText& t);
    bool setSelRtf(const QString& rtf);

    // Font name and size of the selection: for an empty selection the insertion format,
    // otherwise the common value of the selected characters (empty / 0 when mixed).
    QString selFontName() const;
    double selFontSize() const;
    QString selFontSizeText() const;
    int selColor() const;
    void setSelFontName(const QString& name);
    void setSelFontSize(double size);
    void setSelColor(int rgb);
    void formatSelection(const std::function<void(CharFormat&)>& f);

    // The busy pointer over the document while long work runs. Boxes without a pointer
    // ignore it.
    virtual void setBusyPointer(bool) {}

    std::function<void()> onChange;  // fired synchronously after every text change

protected:
    void notifyChange() { if (onChange) onChange(); }
};

// Headless box on a StyledText.
class StyledBox : public DocumentBox {
public:
    explicit StyledBox(const CharFormat& defaults = StartFormat());
    static CharFormat StartFormat();  // "Microsoft Himalaya" 24, automatic colour

    int length() const override { return doc_.length(); }
    QString text() const override { return doc_.plainText(); }
    StyledText content() const override { return doc_; }
    StyledText contentRange(int start, int len) const override { return doc_.mid(start, len); }
    void replaceRange(int start, int len, const StyledText& t) override;
    void formatRange(int start, int len, const std::function<void(CharFormat&)>& f) override;
    int rawSelStart() const override { return selStart_; }
    int rawSelLength() const override { return selLength_; }
    void setRawSelection(int start, int len) override;
    CharFormat insertionFormat() const override;
    void setInsertionFormat(const CharFormat& f) override;
    CharFormat defaultFormat() const override { return defaults_; }

private:
    StyledText doc_;
    int selStart_ = 0;
    int selLength_ = 0;
    CharFormat defaults_;
    // The format a caret was given or took, kept until the text or its formats change
    // or the selection moves; otherwise the format is read from the text as it is now.
    CharFormat insertion_;
    bool insertionSet_ = false;
};

}  // namespace varnel
