/*
 * Shows a table of what a conversion report left unconverted and formats code points for it. The
 * constructor builds a non-modal tool dialog with a read-only, three-column table, one row
 * selectable at a time. Activating or clicking a row emits itemActivated with the text stored in
 * column 0's UserRole data. retranslate sets the title, font and headers from the session's status
 * texts and runs once at construction. setReport replaces the rows.
 */
#include "UnconvertedList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Look.h"
#include "session/Session.h"
#include "text/Encodings.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

// toUcs4 turns a surrogate pair into one code point. Values above 0xFFFF are padded to five hex
// digits, others to four. For example, 0x1F600 gives "U+1F600" and 0xF40 gives "U+0F40". Empty
// text gives an empty string.
QString CodePoints(const QString& text) {
    QStringList out;
    for (const char32_t c : text.toUcs4())
        out << QStringLiteral("U+") + QStringLiteral("%1").arg(uint(c), c > 0xFFFF ? 5 : 4, 16, QLatin1Char('0')).toUpper();
    return out.join(u' ');
}

UnconvertedList::UnconvertedList(const Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("unconvertedList"));
    // A tool window beside the main one: the document stays usable while it shows.
    setWindowFlag(Qt::Tool);
    setModal(false);
    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName(QStringLiteral("unconvertedTable"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(table_);
    // A row without a column-0 item emits nothing.
    connect(table_, &QTableWidget::cellActivated, this, [this](int row, int) {
        if (QTableWidgetItem* it = table_->item(row, 0)) Q_EMIT itemActivated(it->data(Qt::UserRole).toString());
    });
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (QTableWidgetItem* it = table_->item(row, 0)) Q_EMIT itemActivated(it->data(Qt::UserRole).toString());
    });
    resize(420, 320);
    retranslate();
}

void UnconvertedList::retranslate() {
    const StatusLine& st = session_.status;
    setWindowTitle(st.text(line::kUnconvertedList).trimmed());
    setFont(MessageFont(st.language()));
    table_->setHorizontalHeaderLabels({st.text(line::kItemText).trimmed(), st.text(line::kItemCodePoints).trimmed(),
                                       st.text(line::kItemCount).trimmed()});
}

void UnconvertedList::setReport(const ConversionReport& report) {
    const std::vector<UnconvertedItem> items = report.items();
    // setRowCount drops rows beyond the new count, and setItem replaces the items of rows that
    // remain.
    table_->setRowCount(int(items.size()));
    // The items in the font the document shows Tibetan in, large enough to read.
    QFont itemFont(kHimalayaFont);
    // A fixed pixel size keeps the items readable whatever the dialog's font is.
    itemFont.setPixelSize(22);
    for (int r = 0; r < int(items.size()); ++r) {
        auto* text = new QTableWidgetItem(items[r].text);
        text->setData(Qt::UserRole, items[r].text);
        text->setFont(itemFont);
        table_->setItem(r, 0, text);
        table_->setItem(r, 1, new QTableWidgetItem(CodePoints(items[r].text)));
        auto* count = new QTableWidgetItem(QString::number(items[r].count));
        // Counts are right-aligned so their digits line up.
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(r, 2, count);
    }
    // Sizes are fitted only after every row is filled, so the widest text and the tallest item
    // decide them.
    table_->resizeRowsToContents();
    table_->resizeColumnsToContents();
}

}  // namespace varnel::ui
