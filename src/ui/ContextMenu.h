#pragma once
// The editor's context menu, drawn by the program: six items (cut, copy, paste,
// delete, select all, font and size), two separators, a top line and a highlight bar
// behind the hovered item. Geometry is kept in design twips and scaled to the
// widget's current size, so the window's proportional layout may resize the panel.
#include <QFont>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <array>

namespace varnel::ui {

class ContextMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItems = 6;
    // Design size of the panel in twips (kTwipsPerPixel of Look.h make a pixel).
    static constexpr int kDesignWidth = 2265;
    static constexpr int kDesignHeight = 2505;

    explicit ContextMenu(QWidget* parent = nullptr);

    // Items are numbered 1 to 6.
    void setCaption(int item, const QString& caption);
    QString caption(int item) const;
    void setCaptionFont(const QFont& f);
    QFont captionFont() const { return captionFont_; }

    void setItemEnabled(int item, bool on);
    bool isItemEnabled(int item) const;
    // True when the item is painted in the highlight-text colour (hovered).
    bool isItemHighlighted(int item) const;
    bool highlightBarVisible() const { return barVisible_; }
    // The item the highlight bar sits behind, 0 when it has never been placed.
    int highlightBarItem() const { return barItem_; }

    // The hovered item alone is highlighted, with the bar behind it.
    void hoverItem(int item);
    // Every item black, the bar hidden.
    void resetItems();
    // Re-fits the separators and the top line to the items and resets the items.
    void relayout();

    // Item rectangle in the widget's pixels (for hit tests and tests).
    QRect itemRect(int item) const;
    // The item under a point of the widget, 0 for none.
    int itemAt(const QPoint& p) const;
    // Separator above item 5 (index 0) or item 6 (index 1), in design twips:
    // x1, x2 and y.
    struct Line { int x1, x2, y; };
    Line separator(int index) const { return separators_[index]; }

Q_SIGNALS:
    void itemClicked(int item);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QRect toPixels(const QRect& twips) const;
    QRectF toPixelsF(const QRectF& twips) const;
    QRect designItem(int item) const;

    std::array<QString, kItems> captions_;
    std::array<bool, kItems> enabled_{};
    std::array<bool, kItems> highlighted_{};
    bool barVisible_ = false;
    int barItem_ = 0;
    QPoint barTopLeft_;  // twips
    std::array<Line, 2> separators_{};
    Line topLine_{};
    QFont captionFont_;
    int pressedItem_ = 0;
};

}  // namespace varnel::ui
