#pragma once
// The editor's context menu, drawn by the program: nine items (undo, redo, cut,
// copy, paste, delete, select all, font and size, next unconverted item), four
// separators, a top line and a
// highlight bar behind the hovered item. Geometry is kept in design twips and scaled
// to the widget's current size; the window scales the whole menu with its layout, and
// the captions with it, never below their design size times the scale.
//
// The pointer or the arrow keys highlight an item; a click, Enter or Space runs it;
// Escape closes the menu.
#include <QFont>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <array>

namespace varnel::ui {

class ContextMenu : public QWidget {
    Q_OBJECT
public:
    // Items are numbered as the commands: 1 cut ... 6 font and size, 7 undo, 8 redo,
    // 9 next unconverted item.
    static constexpr int kItems = 9;
    // Design size of the panel in twips (kTwipsPerPixel of Look.h make a pixel).
    static constexpr int kDesignWidth = 3000;
    static constexpr int kDesignHeight = 4875;

    explicit ContextMenu(QWidget* parent = nullptr);

    void setCaption(int item, const QString& caption);
    QString caption(int item) const;
    // The captions' font at the design size; it scales with the menu.
    void setCaptionFont(const QFont& f);
    QFont captionFont() const { return captionFont_; }
    // The font the captions are drawn in at the current scale.
    QFont drawnFont() const;
    // Scale of the window relative to its design size: the menu's size and font follow.
    void setScale(double s);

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
    // The item a key highlights next: the next enabled one down (+1) or up (-1).
    int nextEnabled(int from, int step) const;

    // Item rectangle in the widget's pixels (for hit tests and tests).
    QRect itemRect(int item) const;
    // The item under a point of the widget, 0 for none.
    int itemAt(const QPoint& p) const;
    // Separator above cut (index 0), select all (1), font and size (2) or the next
    // unconverted item (3), in design twips: x1, x2 and y.
    struct Line { int x1, x2, y; };
    Line separator(int index) const { return separators_[index]; }
    // An item's place at the design size, in twips.
    static QRect DesignItem(int item);

Q_SIGNALS:
    void itemClicked(int item);
    // Escape was pressed.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QRect toPixels(const QRect& twips) const;
    QRectF toPixelsF(const QRectF& twips) const;

    std::array<QString, kItems> captions_;
    std::array<bool, kItems> enabled_{};
    std::array<bool, kItems> highlighted_{};
    bool barVisible_ = false;
    int barItem_ = 0;
    QPoint barTopLeft_;  // twips
    std::array<Line, 4> separators_{};
    Line topLine_{};
    QFont captionFont_;
    int pressedItem_ = 0;
    double scale_ = 1.0;
};

}  // namespace varnel::ui
