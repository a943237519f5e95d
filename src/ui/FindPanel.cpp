/*
 * Builds the find and replace bar and lays it out by hand. One row holds the find field, the
 * previous and next buttons and the close icon; an optional second row holds the replace field and
 * its two buttons, set under previous and next. Buttons and keys only emit signals. open() sets
 * replacing_, and both preferredHeight() and place() derive the row count from it. place() splits
 * whatever height the bar has into that many rows, so a height taken from preferredHeight() gives
 * rows of the intended size.
 */
#include "FindPanel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "session/Session.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

FindPanel::FindPanel(const Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("findPanel"));
    setAutoFillBackground(false);
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("findField"));
    find_->setClearButtonEnabled(true);
    replace_ = new QLineEdit(this);
    replace_->setObjectName(QStringLiteral("replaceField"));
    replace_->setClearButtonEnabled(true);
    previous_ = new QPushButton(this);
    next_ = new QPushButton(this);
    replaceButton_ = new QPushButton(this);
    replaceAll_ = new QPushButton(this);
    // Without autoDefault no button becomes a default button that Enter would press, which leaves
    // Enter to the fields' returnPressed handlers.
    for (QPushButton* b : {previous_, next_, replaceButton_, replaceAll_}) b->setAutoDefault(false);
    close_ = new Picture(QStringLiteral(":/ui/panel-close.svg"), this, QStringLiteral(":/ui/panel-close-hover.svg"));
    close_->setCursor(Qt::PointingHandCursor);
    // With tab focus only, Tab reaches the close icon, but a click on it does not pull focus from
    // the fields.
    close_->setFocusPolicy(Qt::TabFocus);
    connect(previous_, &QPushButton::clicked, this, &FindPanel::findPrevious);
    connect(next_, &QPushButton::clicked, this, &FindPanel::findNext);
    connect(replaceButton_, &QPushButton::clicked, this, &FindPanel::replaceOne);
    connect(replaceAll_, &QPushButton::clicked, this, &FindPanel::replaceAllRequested);
    connect(close_, &Picture::clicked, this, &FindPanel::closeRequested);
    // Enter finds the next, Shift+Enter the previous; in the replace field Enter replaces.
    connect(find_, &QLineEdit::returnPressed, this, [this] {
        // Shift is read from the application at the moment returnPressed fires, since the signal
        // carries no modifiers.
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) Q_EMIT findPrevious();
        else Q_EMIT findNext();
    });
    connect(replace_, &QLineEdit::returnPressed, this, &FindPanel::replaceOne);
    // Tab crosses the first row and then the second; Qt's focus chain skips the replace widgets
    // while they are hidden.
    setTabOrder(find_, previous_);
    setTabOrder(previous_, next_);
    setTabOrder(next_, replace_);
    setTabOrder(replace_, replaceButton_);
    setTabOrder(replaceButton_, replaceAll_);
    setTabOrder(replaceAll_, close_);
    // Captions are set here so that the buttons have size hints before the first place().
    retranslate();
    hide();
}

QString FindPanel::needle() const { return find_->text(); }
QString FindPanel::replacement() const { return replace_->text(); }

void FindPanel::retranslate() {
    const StatusLine& st = session_.status;
    const QFont f = MessageFont(st.language());
    for (QWidget* w : std::initializer_list<QWidget*>{find_, replace_, previous_, next_, replaceButton_, replaceAll_})
        w->setFont(f);
    // The interface lines are trimmed, so no padding they carry shows in the fields or on the
    // buttons.
    find_->setPlaceholderText(st.text(line::kFindWhat).trimmed());
    replace_->setPlaceholderText(st.text(line::kReplaceWith).trimmed());
    find_->setAccessibleName(st.text(line::kFindWhat).trimmed());
    replace_->setAccessibleName(st.text(line::kReplaceWith).trimmed());
    previous_->setText(st.text(line::kFindPrevious).trimmed());
    previous_->setToolTip(st.text(line::kFindPrevious).trimmed() + QStringLiteral("  (Shift+Enter)"));
    next_->setText(st.text(line::kFindNext).trimmed());
    next_->setToolTip(st.text(line::kFindNext).trimmed() + QStringLiteral("  (Enter)"));
    replaceButton_->setText(st.text(line::kReplace).trimmed());
    replaceAll_->setText(st.text(line::kReplaceAll).trimmed());
    close_->setAccessibleName(st.text(line::kClose).trimmed());
    close_->setToolTip(st.text(line::kClose).trimmed() + QStringLiteral("  (Esc)"));
    // A hidden bar is laid out when open() calls place(), so only a visible one needs laying out
    // again after new captions change the button widths.
    if (isVisible()) place();
}

int FindPanel::preferredHeight() const {
    // A row is the taller of a field and a button plus 6. With a field of 24 and a button of 26
    // the row is 32, so the bar is 38 with one row and 70 with two.
    const int row = std::max(find_->sizeHint().height(), next_->sizeHint().height()) + 6;
    return (replacing_ ? 2 : 1) * row + 6;
}

void FindPanel::open(bool withReplace, const QString& seed) {
    replacing_ = withReplace;
    replace_->setVisible(withReplace);
    replaceButton_->setVisible(withReplace);
    replaceAll_->setVisible(withReplace);
    // An empty seed keeps the previous search text in the field.
    if (!seed.isEmpty()) find_->setText(seed);
    show();
    raise();
    place();
    find_->setFocus();
    // Selecting everything lets the first keystroke replace the seeded or previous text.
    find_->selectAll();
}

void FindPanel::place() {
    // Inverse of preferredHeight: a height of 70 with replacing gives row = 32 and h = 26, each
    // control 3 pixels below the top of its row.
    const int row = (height() - 6) / (replacing_ ? 2 : 1);
    const int h = row - 6;
    // The close icon is square, at most 22 pixels, centred in the first row and 6 pixels from the
    // right edge.
    const int cs = std::min(h, 22);
    close_->setGeometry(width() - cs - 6, 3 + (h - cs) / 2, cs, cs);
    // All four buttons take the widest size hint, so the buttons of the two rows line up in
    // columns.
    const int buttons = std::max({previous_->sizeHint().width(), next_->sizeHint().width(),
                                  replaceButton_->sizeHint().width(), replaceAll_->sizeHint().width()});
    // The fields take what is left after the icon, two buttons and the gaps, and never less than
    // 80. For a width of 500 with a 22-pixel icon and 90-pixel buttons: the icon is at 472, so the
    // field is 472 - 6 - 188 - 6 = 272.
    const int fieldWidth = std::max(80, close_->x() - 6 - 2 * (buttons + 4) - 6);
    find_->setGeometry(6, 3, fieldWidth, h);
    previous_->setGeometry(find_->geometry().right() + 4, 3, buttons, h);
    next_->setGeometry(previous_->geometry().right() + 4, 3, buttons, h);
    // The replace row is placed even while hidden, so showing it needs no new layout.
    replace_->setGeometry(6, 3 + row, fieldWidth, h);
    replaceButton_->setGeometry(previous_->x(), 3 + row, buttons, h);
    replaceAll_->setGeometry(next_->x(), 3 + row, buttons, h);
}

void FindPanel::resizeEvent(QResizeEvent*) { place(); }

void FindPanel::keyPressEvent(QKeyEvent* e) {
    // An Escape that reaches the bar, including one a focused child leaves unhandled, asks to
    // close the bar; other keys get QWidget's handling.
    if (e->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        return;
    }
    QWidget::keyPressEvent(e);
}

void FindPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF3, 0xF7, 0xFC));
    p.setPen(QColor(0xC9, 0xD6, 0xE3));
    // Only the top edge gets a line, marking where the bar meets the editor above it.
    p.drawLine(0, 0, width(), 0);
}

}  // namespace varnel::ui
