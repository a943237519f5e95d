/*
 * Implements small controls that each take the keyboard focus with Tab and draw a focus frame
 * while they have it: a transparent click area, an option that pairs a check box or radio with a
 * caption, an SVG icon button and a gradient picture button. An option's clicks never change its
 * indicator; they emit toggledByUser with the wanted state, and the owner sets it back through
 * setChecked, which emits nothing. PictureButton stacks a ClickArea over its caption, so clicks,
 * focus and hover entry reach the area and are forwarded as the button's own signals. Scaling
 * reaches OptionControl only through setScale, which reruns its layout.
 */
#include "Controls.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QSvgRenderer>
#include <cmath>

namespace varnel::ui {

namespace {
// The keyboard's place on a control that has it.
void PaintFocus(QWidget* w) {
    // Nothing is drawn while the control lacks focus, so the click area and the option show only
    // their children; the frame is inset by half a pixel so it lands on pixel centres.
    if (!w->hasFocus()) return;
    QPainter p(w);
    PaintFocusFrame(p, QRectF(w->rect()).adjusted(0.5, 0.5, -1.5, -1.5));
}
}  // namespace

ClickArea::ClickArea(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ClickArea::keyPressEvent(QKeyEvent* e) {
    // Keys that RunOnActivationKey does not handle go on to QWidget, so Tab and other keys keep
    // their usual effect.
    if (!RunOnActivationKey(e, [this] { Q_EMIT clicked(); })) QWidget::keyPressEvent(e);
}

void ClickArea::paintEvent(QPaintEvent*) { PaintFocus(this); }



// Accepting the press stops it from reaching the parent and keeps the mouse grab here, so the
// matching release arrives at this widget.
void ClickArea::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ClickArea::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // Only a left-button release inside the area counts, so moving the pointer off the area before
    // releasing cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
}

void ClickArea::enterEvent(QEnterEvent* e) {
    Q_EMIT entered();
    QWidget::enterEvent(e);
}

// --- OptionControl -----------------------------------------------------------------

OptionControl::OptionControl(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    if (kind == Check) indicator_ = new QCheckBox(this);
    else indicator_ = new QRadioButton(this);
    // Radios here do not uncheck each other; which one is on is decided entirely by the caller's
    // setChecked.
    indicator_->setAutoExclusive(false);
    indicator_->setFocusPolicy(Qt::NoFocus);
    // The indicator's own clicks come through here so that the state is decided in
    // one place (the Session for the panel's options).
    indicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_ = new CaptionLabel(this);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void OptionControl::setScale(double s) {
    // Scales that differ by less than 1e-9 change nothing; otherwise a resize event with the
    // unchanged size reruns resizeEvent, so the indicator and caption are refitted at the new
    // scale.
    if (std::abs(scale_ - s) < 1e-9) return;
    scale_ = s;
    QResizeEvent e(size(), size());
    resizeEvent(&e);
}

void OptionControl::keyPressEvent(QKeyEvent* e) {
    if (!RunOnActivationKey(e, [this] { click(false); })) QWidget::keyPressEvent(e);
}

void OptionControl::paintEvent(QPaintEvent*) { PaintFocus(this); }



bool OptionControl::isChecked() const { return indicator_->isChecked(); }

void OptionControl::setChecked(bool on) {
    // The blocker silences the indicator's own toggled signals, so a state set from code never
    // looks like a user action.
    const QSignalBlocker block(indicator_);
    indicator_->setChecked(on);
}

void OptionControl::click(bool onCaption) {
    bool on = !indicator_->isChecked();
    // Only the wanted state is computed here: an unchecked check box asks for true and a checked
    // one for false; a radio always asks for true, unless the click fell on the caption and
    // captionToggles_ is set, in which case a checked radio asks for false.
    if (kind_ == Radio && !(onCaption && captionToggles_)) on = true;
    Q_EMIT toggledByUser(on);
}

void OptionControl::mousePressEvent(QMouseEvent* e) {
    e->accept();
    // Whether the press lands inside the caption's geometry decides onCaption; keyboard activation
    // passes false and so acts like a click on the indicator.
    if (e->button() == Qt::LeftButton) click(caption_->geometry().contains(e->position().toPoint()));
}

void OptionControl::resizeEvent(QResizeEvent*) {
    // The indicator grows with the window, never below the style's own size.
    const int side = std::max(13, int(std::lround(13.0 * scale_)));
    // The style sheet is rebuilt only when the side changes, not on every resize.
    if (side != indicatorSide_) {
        indicatorSide_ = side;
        indicator_->setStyleSheet(QStringLiteral("QCheckBox::indicator, QRadioButton::indicator { width: %1px; height: %1px; }")
                                      .arg(side));
    }
    const QSize hint = indicator_->sizeHint();
    // Caption column width: the indicatorWidth_ design value grown by side/13, never shrunk, and
    // never narrower than the indicator's hint; for example, a width of 20 with a side of 20 gives
    // lround(20 × 1.538) = 31.
    const int iw = std::max(hint.width(), int(std::lround(indicatorWidth_ * std::max(1.0, side / 13.0))));
    // The indicator keeps its hint size and is centred vertically; the caption fills the rest of
    // the width, at least 1 px.
    indicator_->setGeometry(0, (height() - hint.height()) / 2, hint.width(), hint.height());
    caption_->setGeometry(iw, 0, std::max(1, width() - iw), height());
}

// --- IconButton --------------------------------------------------------------------

IconButton::IconButton(const QString& resource, QWidget* parent)
    : QAbstractButton(parent), svg_(new QSvgRenderer(resource, this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void IconButton::keyPressEvent(QKeyEvent* e) {
    // Return and Enter click the button here; every other key, Space included, goes to
    // QAbstractButton's handling.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void IconButton::enterEvent(QEnterEvent*) {
    hot_ = true;
    update();
}

void IconButton::leaveEvent(QEvent*) {
    hot_ = false;
    update();
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Bgr(0xE1BA8E), 1));
    // Pressed takes precedence over hovered, and hovered over the white idle fill.
    p.setBrush(isDown() ? QColor(0xD6, 0xE6, 0xF5) : hot_ ? QColor(0xE8, 0xF1, 0xFA) : QColor(Qt::white));
    p.drawRoundedRect(r, 3, 3);
    // The picture is inset by 18% of the width on every side; a 30 px button leaves a margin of
    // 5.4 px.
    const double m = width() * 0.18;
    svg_->render(&p, r.adjusted(m, m, -m, -m));
    if (hasFocus()) PaintFocusFrame(p, r.adjusted(1.5, 1.5, -1.5, -1.5));
}

// --- PictureButton -----------------------------------------------------------------

PictureButton::PictureButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    caption_ = new CaptionLabel(this);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setColor(Qt::white);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    area_ = new ClickArea(this);
    connect(area_, &ClickArea::clicked, this, &PictureButton::clicked);
    connect(area_, &ClickArea::entered, this, &PictureButton::captionEntered);
    setMouseTracking(true);
}

void PictureButton::resizeEvent(QResizeEvent*) {
    // Side margin is an eighth of the height, at least 1 px; a 40 px tall button gets 5 px.
    const int m = std::max(1, height() / 8);
    caption_->setGeometry(m, 1, width() - 2 * m, height() - 2);
    area_->setGeometry(rect());
    // Raising the area keeps it above the caption, so it receives the clicks, focus and pointer
    // entry.
    area_->raise();
}

void PictureButton::enterEvent(QEnterEvent*) {
    hot_ = true;
    update();
}

void PictureButton::leaveEvent(QEvent*) {
    hot_ = false;
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // Corner radius is a third of the height, so the ends are strongly rounded whatever the width.
    path.addRoundedRect(r, r.height() / 3, r.height() / 3);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, hot_ ? QColor(0x5A, 0x9B, 0xE0) : QColor(0x4A, 0x86, 0xC8));
    g.setColorAt(1, hot_ ? QColor(0x2F, 0x6C, 0xB5) : QColor(0x2A, 0x5E, 0x9E));
    p.fillPath(path, g);
    p.setPen(QPen(QColor(0x22, 0x4E, 0x85), 1));
    p.drawPath(path);
}

}  // namespace varnel::ui
