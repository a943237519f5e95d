#pragma once
// The progress strip's state: shown or not, its caption ("37%"), and the marker's left
// edge in twips of the strip. A step begins with the size of its work, moves the
// position as it goes, and the 500 ms timer places the marker from the position.
#include <QObject>
#include <QString>

namespace varnel {

// Design width of the progress strip and of its marker, in twips.
inline constexpr int kStripWidth = 5805;
inline constexpr int kMarkerWidth = 660;

class ProgressState : public QObject {
    Q_OBJECT
public:
    int total = 0;
    float step = 0;  // twips per unit of work
    int pos = 0;

    QString caption() const { return caption_; }
    bool visible() const { return visible_; }
    bool timerRunning() const { return timerRunning_; }
    double markerLeft() const { return markerLeft_; }

    void show();
    void hide();
    void reset();
    void begin(int total, int units);
    void percent(long long done, long long total);
    void finish(bool toEnd);
    void placeMarker(double left);
    void setCaption(const QString& c);
    // One tick of the 500 ms timer: places the marker from `pos`.
    void timerTick();

Q_SIGNALS:
    void changed();

private:
    QString caption_;
    bool visible_ = false;
    bool timerRunning_ = false;
    double markerLeft_ = 0;
};

}  // namespace varnel
