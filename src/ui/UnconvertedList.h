#pragma once
// The list of what the last conversion left unconverted: each item's text (in the
// font the document shows it in), its code points and how often it occurs. Activating
// a row (double click, Enter) selects the next place of that item in the document.
#include <QDialog>

#include "engine/Report.h"

class QTableWidget;

namespace varnel {
class Session;
}

namespace varnel::ui {

class UnconvertedList : public QDialog {
    Q_OBJECT
public:
    UnconvertedList(const Session& session, QWidget* parent);
    // Fills the list from a report; the rows follow the items' first places.
    void setReport(const ConversionReport& report);
    QTableWidget* table() const { return table_; }
    void retranslate();

Q_SIGNALS:
    // The user asks for the next place of this item's text.
    void itemActivated(const QString& text);

private:
    const Session& session_;
    QTableWidget* table_;
};

// "U+0F40 U+0FB2": the code points of a text.
QString CodePoints(const QString& text);

}  // namespace varnel::ui
