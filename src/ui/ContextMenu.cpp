/*
 * Draws and runs a custom menu whose items are placed in twips on a fixed design and scaled to the
 * widget's pixel size. Items are numbered from 1, and their captions, enabled flags and highlight
 * flags are indexed by the item number minus one. The kPlaces table maps each number to its screen
 * row, so the arrow-key order differs from the numbering. Pointer hover and the arrow keys both go
 * through hoverItem, which moves the highlight bar. A left click released on the item it was
 * pressed on, or Return, Enter or Space, emits itemClicked; Escape emits closeRequested.
 */
#include "ContextMenu.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

#include "Look.h"

namespace varnel::ui {

namespace {
// Items top to bottom (undo, redo | cut, copy, paste, delete | select all | font and
// size | next unconverted item) with their tops in the panel, in twips. Every item is one caption high: a
// Tibetan caption at the sidebar's size fits it.
struct ItemPlace {
    int item;
    int top;
};
// Rows are listed in screen order: row 0 holds item 7 at top 105, and row 2 holds item 1 at top
// 1155.
constexpr ItemPlace kPlaces[ContextMenu::kItems] = {{7, 105},  {8, 585},  {1, 1155}, {2, 1635},
                                                    {3, 2115}, {4, 2595}, {5, 3165}, {6, 3735}, {9, 4305}};
constexpr int kItemLeft = 60;
constexpr int kItemWidth = 2880;
constexpr int kItemHeight = 480;
constexpr QRect kBackground(0, 0, 2970, 4860);
constexpr int kBarWidth = 2895;
constexpr int kBarHeight = 480;
// Separators above these items.
constexpr int kSeparated[4] = {1, 5, 6, 9};
// The lines take the light grey of a scroll bar.
const QColor kLineColour(0xC8, 0xC8, 0xC8);

// Item numbers are 1-based; setters ignore numbers outside 1..kItems and queries answer false or
// empty for them.
bool ValidItem(int item) { return item >= 1 && item <= ContextMenu::kItems; }

// Position of an item from the top (0-based), for the arrow keys.
int RowOf(int item) {
    // Returns the item's row in kPlaces, or -1 when the number is not listed.
    for (int i = 0; i < ContextMenu::kItems; ++i)
        if (kPlaces[i].item == item) return i;
    return -1;
}
}  // namespace

ContextMenu::ContextMenu(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("contextMenu"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    enabled_.fill(true);
    setScale(1.0);
    relayout();
    hide();
}

QRect ContextMenu::DesignItem(int item) {
    const int row = RowOf(item);
    // For example, item 3 is in row 4 and gets QRect(60, 2115, 2880, 480) in twips.
    return row < 0 ? QRect() : QRect(kItemLeft, kPlaces[row].top, kItemWidth, kItemHeight);
}

void ContextMenu::setScale(double s) {
    // A zero or negative scale falls back to 1.
    scale_ = s > 0 ? s : 1.0;
    resize(int(std::lround(kDesignWidth / kTwipsPerPixel * scale_)),
           int(std::lround(kDesignHeight / kTwipsPerPixel * scale_)));
    update();
}

void ContextMenu::setCaption(int item, const QString& caption) {
    if (!ValidItem(item)) return;
    captions_[item - 1] = caption;
    update();
}

QString ContextMenu::caption(int item) const { return ValidItem(item) ? captions_[item - 1] : QString(); }

void ContextMenu::setCaptionFont(const QFont& f) {
    captionFont_ = f;
    update();
}

QFont ContextMenu::drawnFont() const {
    QFont f = captionFont_;
    // A font given in points is turned into pixels at 96 per inch, so 12 pt gives 16 px; at scale
    // 1.5 it is drawn at 24 px, and never below 6 px.
    const double px = captionFont_.pixelSize() > 0 ? captionFont_.pixelSize() : captionFont_.pointSizeF() * 96.0 / 72.0;
    f.setPixelSize(std::max(6, int(std::lround(px * scale_))));
    return f;
}

void ContextMenu::setItemEnabled(int item, bool on) {
    if (!ValidItem(item)) return;
    enabled_[item - 1] = on;
    // Disabling the highlighted item clears both the highlight and the bar.
    if (!on && highlighted_[item - 1]) resetItems();
    update();
}

bool ContextMenu::isItemEnabled(int item) const { return ValidItem(item) && enabled_[item - 1]; }
bool ContextMenu::isItemHighlighted(int item) const { return ValidItem(item) && highlighted_[item - 1]; }

void ContextMenu::hoverItem(int item) {
    if (!ValidItem(item)) return;
    // Only one item stays highlighted; the bar starts 2 twips to the right of the item and is 2895
    // twips wide.
    for (int i = 1; i <= kItems; ++i)
        if (i != item) highlighted_[i - 1] = false;
    barVisible_ = true;
    barItem_ = item;
    const QRect r = DesignItem(item);
    barTopLeft_ = QPoint(r.left() + 2, r.top());
    highlighted_[item - 1] = true;
    // The accessible name follows the highlighted caption, with its runs of whitespace collapsed.
    setAccessibleName(captions_[item - 1].simplified());
    update();
}

void ContextMenu::resetItems() {
    highlighted_.fill(false);
    barVisible_ = false;
    update();
}

void ContextMenu::relayout() {
    // Each separator runs across its item just above it; the top line spans the
    // background at its top.
    for (int i = 0; i < int(separators_.size()); ++i) {
        const QRect r = DesignItem(kSeparated[i]);
        // Each line is inset 60 twips from both ends of its item and sits 45 twips above it; item
        // 1 gives a line from 120 to 2880 at height 1110.
        separators_[i] = {r.left() + 60, r.left() + r.width() - 60, r.top() - 45};
    }
    topLine_ = {kBackground.left(), kBackground.width(), kBackground.top()};
    resetItems();
}

int ContextMenu::nextEnabled(int from, int step) const {
    int row = RowOf(from);
    // With no current item, Down starts from the top row and Up from the bottom one; the search
    // wraps around, skips disabled items and returns 0 when none is enabled.
    if (row < 0) row = step > 0 ? -1 : kItems;
    for (int n = 0; n < kItems; ++n) {
        row = (row + step + kItems) % kItems;
        if (enabled_[kPlaces[row].item - 1]) return kPlaces[row].item;
    }
    return 0;
}

QRectF ContextMenu::toPixelsF(const QRectF& t) const {
    // Twips are mapped through the widget's actual size rather than scale_, so a resize made
    // elsewhere still fits the design.
    const double sx = double(width()) / kDesignWidth, sy = double(height()) / kDesignHeight;
    return QRectF(t.left() * sx, t.top() * sy, t.width() * sx, t.height() * sy);
}

QRect ContextMenu::toPixels(const QRect& t) const { return toPixelsF(QRectF(t)).toRect(); }

QRect ContextMenu::itemRect(int item) const { return ValidItem(item) ? toPixels(DesignItem(item)) : QRect(); }

int ContextMenu::itemAt(const QPoint& p) const {
    for (int i = 1; i <= kItems; ++i)
        if (itemRect(i).contains(p)) return i;
    return 0;
}

void ContextMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QRect bg = toPixels(kBackground);
    p.fillRect(bg, Qt::white);
    p.setPen(QColor(0x64, 0x64, 0x64));
    p.drawRect(bg.adjusted(0, 0, -1, -1));

    const double sx = double(width()) / kDesignWidth, sy = double(height()) / kDesignHeight;
    p.setPen(kLineColour);
    auto drawLine = [&](const Line& l) { p.drawLine(QPointF(l.x1 * sx, l.y * sy), QPointF(l.x2 * sx, l.y * sy)); };
    drawLine(topLine_);
    for (const Line& l : separators_) drawLine(l);

    if (barVisible_)
        p.fillRect(toPixelsF(QRectF(barTopLeft_.x(), barTopLeft_.y(), kBarWidth, kBarHeight)),
                   palette().color(QPalette::Highlight));

    const QFont f = drawnFont();
    p.setFont(f);
    const QFontMetricsF m(f);
    // A caption that ends in two or more spaces and a word is split into text and shortcut; "Copy
    // Ctrl+C" draws Copy at the left and Ctrl+C right-aligned.
    static const QRegularExpression kShortcut(QStringLiteral("^(.*\\S)\\s{2,}(\\S+)$"));
    for (int i = 1; i <= kItems; ++i) {
        const QRectF r = QRectF(itemRect(i)).adjusted(8 * scale_, 0, -8 * scale_, 0);
        QColor c = Qt::black;
        if (!enabled_[i - 1]) c = palette().color(QPalette::Disabled, QPalette::WindowText);
        else if (highlighted_[i - 1]) c = palette().color(QPalette::HighlightedText);
        p.setPen(c);
        // The baseline centres the caption's ink, so Tibetan stacks and vowel signs
        // stay inside the item.
        const QString& cap = captions_[i - 1];
        const QRegularExpressionMatch match = kShortcut.match(cap);
        const QString text = match.hasMatch() ? match.captured(1) : cap;
        const QRectF ink = m.tightBoundingRect(text);
        // When the ink runs from -10 to 2 around the baseline, the baseline goes 4 pixels below
        // the item's centre, which centres the ink.
        const double base = r.center().y() - (ink.top() + ink.bottom()) / 2;
        p.drawText(QPointF(r.left(), base), text);
        // The run of spaces before a shortcut lines the shortcuts up; drawn in another
        // font than the one it was counted for, the shortcut is right-aligned instead.
        if (match.hasMatch()) {
            const QString key = match.captured(2);
            p.drawText(QPointF(r.right() - m.horizontalAdvance(key), base), key);
        }
    }
    if (hasFocus() && barVisible_) {
        // The keyboard's place, for those who move with the arrows.
        p.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
        p.drawRect(toPixelsF(QRectF(barTopLeft_.x(), barTopLeft_.y(), kBarWidth, kBarHeight)).adjusted(1, 1, -2, -2));
    }
}

void ContextMenu::mouseMoveEvent(QMouseEvent* e) {
    // A disabled item takes no pointer; the background leaves the highlight alone.
    const int item = itemAt(e->position().toPoint());
    // The highlight is redone only when the pointer reaches a different enabled item.
    if (item && enabled_[item - 1] && !(barVisible_ && barItem_ == item && highlighted_[item - 1]))
        hoverItem(item);
}

void ContextMenu::leaveEvent(QEvent*) { resetItems(); }

void ContextMenu::mousePressEvent(QMouseEvent* e) {
    pressedItem_ = e->button() == Qt::LeftButton ? itemAt(e->position().toPoint()) : 0;
}

void ContextMenu::mouseReleaseEvent(QMouseEvent* e) {
    const int item = itemAt(e->position().toPoint());
    // A click needs the left button to be pressed and released over the same item, so dragging
    // from one item to another selects nothing.
    const bool click = e->button() == Qt::LeftButton && item && item == pressedItem_;
    pressedItem_ = 0;
    if (click && enabled_[item - 1]) Q_EMIT itemClicked(item);
}

void ContextMenu::keyPressEvent(QKeyEvent* e) {
    // Keys act on the item under the bar, or on no item when the bar is hidden.
    const int current = barVisible_ ? barItem_ : 0;
    switch (e->key()) {
    case Qt::Key_Escape:
        Q_EMIT closeRequested();
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (const int next = nextEnabled(current, e->key() == Qt::Key_Down ? 1 : -1)) hoverItem(next);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current && enabled_[current - 1]) Q_EMIT itemClicked(current);
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

}  // namespace varnel::ui
