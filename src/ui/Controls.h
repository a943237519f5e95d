#pragma once
// Small composite controls of the window: a transparent click area, an option (check
// box or radio) with a fitted caption, and a picture button with a caption.
#include <QAbstractButton>
#include <QWidget>

#include "Look.h"

namespace varnel::ui {

// A transparent area over a row or a button: reports clicks and the pointer entering.
// It takes the keyboard focus with Tab; Enter or Space click it.
class ClickArea : public QWidget {
    Q_OBJECT
public:
    explicit ClickArea(QWidget* parent);
Q_SIGNALS:
    void clicked();
    void entered();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;
};

// An indicator (check box or radio button) with a caption beside it; clicking either
// toggles the indicator (a radio is only ever turned on by a click). Tab reaches it;
// Space or Enter toggle it as a click on the indicator does.
class OptionControl : public QWidget {
    Q_OBJECT
public:
    enum Kind { Check, Radio };
    OptionControl(Kind kind, QWidget* parent);
    QAbstractButton* indicator() const { return indicator_; }
    CaptionLabel* caption() const { return caption_; }
    bool isChecked() const;
    void setChecked(bool on);  // no signal
    // Width of the indicator column at the design size, in pixels.
    void setIndicatorWidth(int px) { indicatorWidth_ = px; }
    // A click on the caption of a checked radio unchecks it (the language selector).
    void setCaptionToggles(bool on) { captionToggles_ = on; }
    // Scale of the window relative to its design size: the indicator follows it.
    void setScale(double s);
Q_SIGNALS:
    void toggledByUser(bool on);

protected:
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void click(bool onCaption);
    Kind kind_;
    bool captionToggles_ = false;
    QAbstractButton* indicator_;
    CaptionLabel* caption_;
    int indicatorWidth_ = 20;
    int indicatorSide_ = 0;
    double scale_ = 1.0;
};

// A small square button drawn from an SVG picture (the font bar's grow and shrink).
// Tab reaches it; Space or Enter press it.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(const QString& resource, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QSvgRenderer* svg_;  // the picture, read once
    bool hot_ = false;
};

// A rounded button picture with a caption on it and a click area on top; the click
// area takes the keyboard focus and the button's name.
class PictureButton : public QWidget {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent);
    CaptionLabel* caption() const { return caption_; }
    ClickArea* area() const { return area_; }
Q_SIGNALS:
    void clicked();
    void captionEntered();

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    CaptionLabel* caption_;
    ClickArea* area_;
    bool hot_ = false;
};

}  // namespace varnel::ui
