#pragma once
// The conversion panel: the source and the target column, each with a row for the
// six encodings of Chinese-market documents and Unicode, and a seventh row whose list
// holds the encodings of the fonts used outside China and Extended Wylie; the two
// exclusive options, the Dedris-variant box and the Continue button. The choices live
// in the Session; the panel shows them and writes the user's clicks into it.
#include <QComboBox>
#include <QList>
#include <QWidget>

#include <optional>

#include "Controls.h"
#include "Layout.h"
#include "text/Encodings.h"

namespace varnel {
class Session;
}

namespace varnel::ui {

class ConversionPanel : public QWidget {
    Q_OBJECT
public:
    ConversionPanel(Session& session, LayoutRecord& layout, QWidget* parent);

    enum class Side { Source, Target };
    struct Row {
        Side side;
        // The row's encoding; none for the row of the other encodings, whose list
        // (`others`) says which of them the row stands for.
        std::optional<Encoding> encoding;
        QWidget* column;
        OptionControl* radio;
        CaptionLabel* caption;  // null in the row of the other encodings
        QComboBox* others;      // only in the row of the other encodings
        ClickArea* area;
    };
    const QList<Row>& rows() const { return rows_; }
    // The row that chooses the encoding in that column: its own row, or the row of the
    // other encodings.
    const Row* row(Side side, Encoding e) const;
    // The encodings the list of other encodings offers, in its order.
    static const QList<Encoding>& OtherEncodings();
    // That list in a column, and its anchor in the column's twips.
    QComboBox* otherList(Side side) const;
    static QRectF OtherListAnchor(Side side);

    // Chooses an encoding in either column (what a click on its row does).
    void choose(Side side, Encoding e);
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
    OptionControl* markConverted() const { return markConverted_; }
    QComboBox* dedrisBox() const { return dedris_; }
    PictureButton* continueButton() const { return continue_; }
    // The invisible anchor of the Dedris-variant box, in panel twips.
    static QRectF DedrisAnchor() { return {4140, 5370, 1455, 435}; }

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
    OptionControl* markConverted_;
    QComboBox* dedris_;
    PictureButton* continue_;
};

}  // namespace varnel::ui
