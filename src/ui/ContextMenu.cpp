#include "ContextMenu.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include "Look.h"

namespace varnel::ui {

namespace {
// Places of the items inside the panel, in twips.
constexpr QRect kItemRects[ContextMenu::kItems] = {
    QRect(60, 210, 2175, 330),  QRect(60, 570, 2175, 360),  QRect(60, 930, 2175, 360),
    QRect(60, 1290, 2175, 330), QRect(60, 1680, 2145, 330), QRect(60, 2040, 2175, 330),
};
constexpr QRect kBackground(0, 0, 2235, 2460);
constexpr int kBarWidth = 2190;
constexpr int kBarHeight = 375;
// The lines take the light grey of a scroll bar.
const QColor kLineColour(0xC8, 0xC8, 0xC8);

bool ValidItem(int item) { return item >= 1 && item <= ContextMenu::kItems; }
}  // namespace

ContextMenu::ContextMenu(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("contextMenu"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    enabled_.fill(true);
    resize(int(kDesignWidth / kTwipsPerPixel), int(kDesignHeight / kTwipsPerPixel));
    relayout();
    hide();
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

void ContextMenu::setItemEnabled(int item, bool on) {
    if (!ValidItem(item)) return;
    enabled_[item - 1] = on;
    update();
}

bool ContextMenu::isItemEnabled(int item) const { return ValidItem(item) && enabled_[item - 1]; }
bool ContextMenu::isItemHighlighted(int item) const { return ValidItem(item) && highlighted_[item - 1]; }

QRect ContextMenu::designItem(int item) const { return kItemRects[item - 1]; }

void ContextMenu::hoverItem(int item) {
    if (!ValidItem(item)) return;
    for (int i = 1; i <= kItems; ++i)
        if (i != item) highlighted_[i - 1] = false;
    barVisible_ = true;
    barItem_ = item;
    const QRect r = designItem(item);
    barTopLeft_ = QPoint(r.left() + 2, r.top() - 4);
    highlighted_[item - 1] = true;
    update();
}

void ContextMenu::resetItems() {
    highlighted_.fill(false);
    barVisible_ = false;
    update();
}

void ContextMenu::relayout() {
    // Each separator runs from its item's left to the x of the item's width, just
    // above the item; the top line spans the background at its top.
    const QRect five = designItem(5), six = designItem(6);
    separators_[0] = {five.left(), five.width(), five.top() - 4};
    separators_[1] = {six.left(), six.width(), six.top() - 4};
    topLine_ = {kBackground.left(), kBackground.width(), kBackground.top()};
    resetItems();
}

QRectF ContextMenu::toPixelsF(const QRectF& t) const {
    const double sx = double(width()) / kDesignWidth, sy = double(height()) / kDesignHeight;
    return QRectF(t.left() * sx, t.top() * sy, t.width() * sx, t.height() * sy);
}

QRect ContextMenu::toPixels(const QRect& t) const { return toPixelsF(QRectF(t)).toRect(); }

QRect ContextMenu::itemRect(int item) const { return ValidItem(item) ? toPixels(designItem(item)) : QRect(); }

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

    // The caption font shrinks until a line fits the item's height.
    QFont f = captionFont_;
    const int itemHeight = itemRect(1).height();
    int px = f.pixelSize() > 0 ? f.pixelSize() : qRound(f.pointSizeF() * logicalDpiY() / 72.0);
    f.setPixelSize(std::max(px, 6));
    while (px > 6 && QFontMetrics(f).height() > itemHeight + 2) f.setPixelSize(--px);
    p.setFont(f);

    static const QRegularExpression kShortcut(QStringLiteral("^(.*\\S)\\s{2,}(\\S+)$"));
    for (int i = 1; i <= kItems; ++i) {
        const QRect r = itemRect(i).adjusted(2, 0, -4, 0);
        QColor c = Qt::black;
        if (!enabled_[i - 1]) c = palette().color(QPalette::Disabled, QPalette::WindowText);
        else if (highlighted_[i - 1]) c = palette().color(QPalette::HighlightedText);
        p.setPen(c);
        // The run of spaces before a shortcut lines the shortcuts up; drawn in another
        // font than the one it was counted for, the shortcut is right-aligned instead.
        const QString& cap = captions_[i - 1];
        const QRegularExpressionMatch m = kShortcut.match(cap);
        if (m.hasMatch()) {
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, m.captured(1));
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, m.captured(2));
        } else {
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, cap);
        }
    }
}

void ContextMenu::mouseMoveEvent(QMouseEvent* e) {
    // A disabled item takes no pointer; the background leaves the highlight alone.
    const int item = itemAt(e->position().toPoint());
    if (item && enabled_[item - 1] && !(barVisible_ && barItem_ == item && highlighted_[item - 1]))
        hoverItem(item);
}

void ContextMenu::mousePressEvent(QMouseEvent* e) {
    pressedItem_ = e->button() == Qt::LeftButton ? itemAt(e->position().toPoint()) : 0;
}

void ContextMenu::mouseReleaseEvent(QMouseEvent* e) {
    const int item = itemAt(e->position().toPoint());
    const bool click = e->button() == Qt::LeftButton && item && item == pressedItem_;
    pressedItem_ = 0;
    if (click && enabled_[item - 1]) Q_EMIT itemClicked(item);
}

}  // namespace varnel::ui
