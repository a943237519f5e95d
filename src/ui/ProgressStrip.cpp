/*
 * Draws the progress strip and keeps it in step with the Session's progress state. The constructor
 * makes the marker picture and the caption label transparent to the mouse, so that every click
 * reaches the strip itself. refresh runs on each changed signal and on resize, and sets
 * visibility, caption and marker geometry. A 500 ms timer calls timerTick while the progress state
 * reports its timer running and stops itself otherwise.
 */
#include "ProgressStrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "session/Session.h"

namespace varnel::ui {

ProgressStrip::ProgressStrip(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    marker_ = new Picture(QStringLiteral(":/ui/progress-marker.svg"), this);
    marker_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_ = new CaptionLabel(this);
    caption_->setColor(Bgr(0x800000));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_->setCaptionFont(InterfaceFont(Language::Chinese, 8));
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] {
        session_.progress.timerTick();
        if (!session_.progress.timerRunning()) timer_.stop();
    });
    connect(&session_.progress, &ProgressState::changed, this, &ProgressStrip::refresh);
    hide();
    refresh();
}

void ProgressStrip::refresh() {
    setVisible(session_.progress.visible());
    caption_->setText(session_.progress.caption());
    // For example, a widget whose pixel width is half kStripWidth places a marker at twip 1000 at
    // pixel 500.
    const double unit = width() / double(kStripWidth);  // pixels per twip of the strip
    marker_->setGeometry(int(std::lround(session_.progress.markerLeft() * unit)), 0,
                         std::max(1, int(std::lround(kMarkerWidth * unit))), height());
    // The timer is started or stopped to follow timerRunning in both directions.
    if (session_.progress.timerRunning() && !timer_.isActive()) timer_.start();
    if (!session_.progress.timerRunning() && timer_.isActive()) timer_.stop();
}

void ProgressStrip::mousePressEvent(QMouseEvent* e) {
    e->accept();
    // A click only sets the request flag, and only while the session is busy; at other times it
    // does nothing.
    if (session_.busy) session_.cancelRequested = true;
}

void ProgressStrip::resizeEvent(QResizeEvent*) {
    // The caption sits at 2760, 0 (555 x 225 twips) in the strip.
    const double u = width() / double(kStripWidth), v = height() / 210.0;
    caption_->setGeometry(int(std::lround(2760 * u)), 0, int(std::lround(555 * u)), int(std::lround(225 * v)));
    refresh();
}

void ProgressStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-px pen on pixel centres, and one twenty-first of the height
    // is left free at the bottom. A radius of half the height gives fully round ends.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - height() / 21.0);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xFB, 0xFC, 0xFE));
    g.setColorAt(1, QColor(0xE8, 0xEE, 0xF6));
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, g);
    p.setPen(QPen(Bgr(0xC0C0C0), 1));
    p.drawPath(path);
}

}  // namespace varnel::ui
