#pragma once
// DocumentBox on a QTextDocument: the editor window's document. Positions count a
// paragraph break as CR LF; the caret is at 0 after a load; changes are notified
// synchronously.
#include <QTextDocument>

#include "text/DocumentBox.h"

namespace varnel {

class RichTextBox : public DocumentBox {
public:
    explicit RichTextBox(QTextDocument* doc = nullptr);
    ~RichTextBox() override;
    QTextDocument* document() const { return doc_; }

    int length() const override;
    QString text() const override;
    StyledText content() const override;
    StyledText contentRange(int start, int len) const override;
    void replaceRange(int start, int len, const StyledText& t) override;
    void formatRange(int start, int len, const std::function<void(CharFormat&)>& f) override;
    int rawSelStart() const override;
    int rawSelLength() const override;
    void setRawSelection(int start, int len) override;
    CharFormat insertionFormat() const override;
    void setInsertionFormat(const CharFormat& f) override;
    CharFormat defaultFormat() const override;

private:
    QTextDocument* doc_;
    bool ownDoc_;
    int selStart_ = 0, selLength_ = 0;
    CharFormat insertion_;
};

}  // namespace varnel
