#pragma once
// The conversion panel: the source and the target column of six encodings each, the
// two exclusive options, the Dedris-variant box and the Continue button. The choices
// live in the Session; the panel shows them and writes the user's clicks into it.
#include <QComboBox>
#include <QList>
#include <QWidget>

#include "Controls.h"
#include "Layout.h"

namespace varnel {
class Session;
}

namespace varnel::ui {

class ConversionPanel : public QWidget {
    Q_OBJECT
public:
    ConversionPanel(Session& session, LayoutRecord& layout, QWidget* parent);

    struct Row {
        int option;  // 0..5 source, 10..15 target (Encoding index, plus 10 for targets)
        QWidget* column;
        OptionControl* radio;
        CaptionLabel* caption;
        ClickArea* area;
    };
    const QList<Row>& rows() const { return rows_; }
    const Row* row(int option) const;

    // Selects an option of either column (what a click on its row does).
    void clickOption(int option);
    // Selected rows highlighted, the others grey; the Dedris-variant box shown exactly
    // while target Sambhota is selected.
    void RefreshEncodingRows();
    // Captions and fonts of the interface language now loaded in the Session.
    void retranslate();
    // Column headings' font (bold is added).
    void setHeadingFont(const QFont& f);
    // Column headings' font after a sidebar command, by the Session's interface
    // language: Tibetan in the Tibetan face, Chinese in the Song face.
    void useCommandHeadingFont();

    CaptionLabel* sourceHeading() const { return sourceHeading_; }
    CaptionLabel* targetHeading() const { return targetHeading_; }
    Picture* closeIcon() const { return closeIcon_; }
    OptionControl* separateScripts() const { return separateScripts_; }
    OptionControl* separateEncodings() const { return separateEncodings_; }
    QComboBox* dedrisBox() const { return dedris_; }
    PictureButton* continueButton() const { return continue_; }
    // The invisible anchor of the Dedris-variant box, in panel twips.
    static QRectF DedrisAnchor() { return {4140, 4800, 1455, 435}; }

Q_SIGNALS:
    void continueClicked();
    void closeClicked();
    void closeHovered();
    void closeLeft();
    void continueHovered();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Session& session_;
    QList<Row> rows_;
    CaptionLabel* sourceHeading_;
    CaptionLabel* targetHeading_;
    Picture* closeIcon_;
    OptionControl* separateScripts_;
    OptionControl* separateEncodings_;
    QComboBox* dedris_;
    PictureButton* continue_;
};

}  // namespace varnel::ui
