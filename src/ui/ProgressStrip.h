#pragma once
// The progress strip at the foot of the window: a rounded frame, a marker that travels
// from the left end to the right end, and the percentage in the middle. It shows the
// Session's progress values; a 500 ms timer places the marker from ProgressPos while
// the running operation lets events through. A click on the strip (or Escape) asks
// the running conversion to stop; it then leaves the document as it was.
#include <QTimer>
#include <QWidget>

#include "Look.h"

namespace varnel {
class Session;
}

namespace varnel::ui {

class ProgressStrip : public QWidget {
    Q_OBJECT
public:
    ProgressStrip(Session& session, QWidget* parent);
    Picture* marker() const { return marker_; }
    CaptionLabel* caption() const { return caption_; }
    QTimer& timer() { return timer_; }
    // Brings the widgets in line with the Session: visibility, caption, marker place.
    void refresh();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    Session& session_;
    Picture* marker_;
    CaptionLabel* caption_;
    QTimer timer_;
};

}  // namespace varnel::ui
