/*
 * Drives the progress strip: begin records the total and the twips per unit of work, the caller
 * advances pos, and each timer tick turns pos into the marker's left edge until the marker reaches
 * the strip's end.
 */
#include "ProgressState.h"

namespace varnel {

void ProgressState::show() {
    visible_ = true;
    Q_EMIT changed();
}

void ProgressState::hide() {
    visible_ = false;
    Q_EMIT changed();
}

void ProgressState::reset() {
    pos = 0;
    visible_ = false;
    timerRunning_ = false;
    Q_EMIT changed();
}

void ProgressState::begin(int t, int units) {
    total = t;
    // With zero units, step keeps its previous value; 100 units give 5805 / 100 = 58.05 twips
    // each.
    if (units != 0) step = float(kStripWidth) / float(units);
    timerRunning_ = true;
    markerLeft_ = -(kMarkerWidth / 2.0);
    setCaption(QStringLiteral("0%"));
}

void ProgressState::percent(long long done, long long t) {
    if (t <= 0) return;
    const long long p = done * 100 / t;
    setCaption(p < 101 ? QString::number(p) + u'%' : QStringLiteral("100%"));
}

void ProgressState::finish(bool toEnd) {
    setCaption(QStringLiteral("100%"));
    if (toEnd) {
        markerLeft_ = kStripWidth - kMarkerWidth / 2.0;
        timerRunning_ = false;
    }
    Q_EMIT changed();
}

void ProgressState::placeMarker(double left) {
    markerLeft_ = left;
    Q_EMIT changed();
}

void ProgressState::setCaption(const QString& c) {
    if (caption_ == c) return;
    caption_ = c;
    Q_EMIT changed();
}

void ProgressState::timerTick() {
    if (!timerRunning_) return;
    const int half = kMarkerWidth / 2;
    // The marker is centred on the position: pos 10 at 58.05 twips puts its left edge at 580.5 -
    // 330 = 250.5.
    if (total != 0) markerLeft_ = double(step) * pos - half;
    if (markerLeft_ >= kStripWidth - half) timerRunning_ = false;
    Q_EMIT changed();
}

}  // namespace varnel
