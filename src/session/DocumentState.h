#pragma once
// The document the commands work on: the editor holding it, the font box and the size
// box that show its format, WorkText (the text a command captured or left), whether
// the font check waits for the next change, and what the last conversion left
// unconverted. Without an editor given, it owns a StyledBox that starts empty in
// "Microsoft Himalaya" 24, as the window's editor does.
#include <QObject>
#include <QString>
#include <memory>

#include "engine/Report.h"
#include "text/DocumentBox.h"

namespace varnel {

class DocumentState : public QObject {
    Q_OBJECT
public:
    explicit DocumentState(DocumentBox* editor = nullptr);
    ~DocumentState() override;

    DocumentBox& editor() { return *editor_; }
    const DocumentBox& editor() const { return *editor_; }

    QString fontBox() const { return fontBox_; }
    void setFontBox(const QString& s);
    QString sizeBox() const { return sizeBox_; }
    void setSizeBox(const QString& s);

    QString workText;
    bool fontCheckPending = false;
    // What the last conversion did not convert, positions in the editor.
    ConversionReport lastReport;

Q_SIGNALS:
    void fontBoxChanged(const QString&);
    void sizeBoxChanged(const QString&);

private:
    std::unique_ptr<DocumentBox> ownEditor_;
    DocumentBox* editor_;
    QString fontBox_ = QStringLiteral("Microsoft Himalaya");
    QString sizeBox_ = QStringLiteral("24");
};

}  // namespace varnel
