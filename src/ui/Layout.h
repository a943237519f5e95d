#pragma once
// The proportional layout: every control's rectangle at the design size is recorded
// once (in twips, in its container's coordinates) and re-applied scaled by the ratio
// of the window's inner size to the design size, so repeated resizing never
// accumulates error.
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace varnel::ui {

class LayoutRecord {
public:
    enum Kind {
        Scale,       // position and size scale
        KeepSize,    // position scales, size stays (the title pictures)
        FixedHeight  // position and width scale, the toolkit decides the height (combo boxes)
    };
    // Places the widget at its design rectangle and records it.
    void add(QWidget* w, double left, double top, double width, double height, Kind kind = Scale);
    // The rectangle at ratios wr, hr, in pixels of the container.
    static QRect Scaled(const QRectF& twips, double wr, double hr);
    void apply(double wr, double hr) const;
    bool contains(const QWidget* w) const;
    int size() const { return int(items_.size()); }

private:
    struct Item {
        QPointer<QWidget> widget;
        QRectF twips;
        Kind kind;
    };
    QList<Item> items_;
};

}  // namespace varnel::ui
