/*
 * Keeps each widget's design rectangle in twips with how it should follow the window, and
 * re-places every widget from those stored rectangles, so a placement depends only on the current
 * ratios. add places a widget at ratio 1 at once. apply recomputes every rectangle through Scaled
 * and passes the smaller ratio to captions and options as their font scale.
 */
#include "Layout.h"

#include <algorithm>
#include <cmath>

#include "Controls.h"
#include "Look.h"

namespace varnel::ui {

void LayoutRecord::add(QWidget* w, double left, double top, double width, double height, Kind kind) {
    items_.append(Item{w, QRectF(left, top, width, height), kind});
    const QRect r = Scaled(items_.last().twips, 1, 1);
    // A fixed-height widget takes its position and width from the design but the height its size
    // hint asks for.
    if (kind == FixedHeight) w->setGeometry(r.x(), r.y(), r.width(), w->sizeHint().height());
    else w->setGeometry(r);
}

QRect LayoutRecord::Scaled(const QRectF& t, double wr, double hr) {
    // Edges are rounded, not sizes, so neighbours stay flush at every scale.
    const int l = int(std::lround(Px(t.left()) * wr)), r = int(std::lround(Px(t.right()) * wr));
    const int top = int(std::lround(Px(t.top()) * hr)), b = int(std::lround(Px(t.bottom()) * hr));
    // Each size has a floor of one pixel: 15 twips at ratio 0.4 gives edges 0 and lround(0.4) = 0,
    // a width of 0, which is widened to 1.
    return QRect(l, top, std::max(1, r - l), std::max(1, b - top));
}

void LayoutRecord::apply(double wr, double hr) const {
    const double fontScale = std::min(wr, hr);
    for (const Item& it : items_) {
        QWidget* w = it.widget;
        if (!w) continue;  // a control that went away is passed over
        const QRect r = Scaled(it.twips, wr, hr);
        switch (it.kind) {
        case Scale:
            w->setGeometry(r);
            break;
        case KeepSize: {
            const QRect d = Scaled(it.twips, 1, 1);
            w->setGeometry(r.x(), r.y(), d.width(), d.height());
            break;
        }
        case FixedHeight:
            w->setGeometry(r.x(), r.y(), r.width(), w->sizeHint().height());
            break;
        }
        if (auto* c = qobject_cast<CaptionLabel*>(w)) c->setScale(fontScale);
        if (auto* o = qobject_cast<OptionControl*>(w)) o->setScale(fontScale);
        // Captions inside composite controls follow the same scale.
        for (CaptionLabel* c : w->findChildren<CaptionLabel*>(Qt::FindDirectChildrenOnly)) c->setScale(fontScale);
    }
}

bool LayoutRecord::contains(const QWidget* w) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& it) { return it.widget == w; });
}

}  // namespace varnel::ui
