#pragma once
// The window's units, colours and interface fonts, in one place, and the two widgets
// everything else is drawn with: a caption that fits its text into its box, and an SVG
// picture (with an optional hover picture).
#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "text/InterfaceTexts.h"

class QPainter;
class QSvgRenderer;

namespace varnel::ui {

// 15 twips make one pixel at the design size.
inline constexpr double kTwipsPerPixel = 15.0;
inline double Px(double twips) { return twips / kTwipsPerPixel; }
// The window's design size: 11955 x 8580 twips.
inline constexpr int kDesignWidth = 797;
inline constexpr int kDesignHeight = 572;

// A colour written &HBBGGRR.
inline QColor Bgr(unsigned v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

// Installs the font substitutions: "Microsoft Himalaya" to an installed Tibetan font,
// "宋体" to a CJK font. Run once at start-up.
void InstallFontSubstitutions();
// The compact Tibetan font of the interface captions (installed family).
QString TibetanCaptionFamily();
// Interface font of a language. `points` is the nominal size (Tibetan captions are
// fitted into their boxes anyway).
QFont InterfaceFont(Language language, double points);
// The font of the program's message boxes and questions: the toolkit's default is too
// small for Tibetan stacks to be read.
QFont MessageFont(Language language);
// Nominal sizes of the sidebar's captions, the largest text of the window; the context
// menu's captions take them too.
inline constexpr double kTibetanCaptionPoints = 15;
inline constexpr double kChineseCaptionPoints = 12;

// Enter, Return or Space: the keys that run the control with the keyboard focus.
bool IsActivationKey(const QKeyEvent* e);
// Runs `run` for such a key (the key is then taken); false for any other key.
template <class F>
bool RunOnActivationKey(QKeyEvent* e, F run) {
    if (!IsActivationKey(e)) return false;
    e->accept();
    run();
    return true;
}
// The dotted frame that marks the control with the keyboard focus.
void PaintFocusFrame(QPainter& p, const QRectF& r);

// A caption: draws its text in its font, shrunk (never grown past the font's size
// times the window's scale) until the text's ink fits the box. Clicks are reported.
class CaptionLabel : public QWidget {
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget* parent = nullptr);
    void setText(const QString& t);
    QString text() const { return text_; }
    void setCaptionFont(const QFont& f);
    QFont captionFont() const { return font_; }
    void setColor(const QColor& c);
    QColor color() const { return color_; }
    void setBackground(const QColor& c);  // invalid: transparent
    QColor background() const { return background_; }
    void setAlignment(Qt::Alignment a);
    // Scale of the window relative to its design size; fonts follow it.
    void setScale(double s);
    // Smallest size the fitting goes down to; a text still too wide there is elided.
    void setMinimumPixelSize(int px) { minPixel_ = px; }
    // The pixel size the text is drawn at (after fitting), for tests.
    double fittedPixelSize() const;
    // True when the text's ink lies inside the box at the fitted size.
    bool inkFits() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QFont fitted(QRectF* ink) const;
    QString text_;
    QFont font_;
    QColor color_ = Qt::black;
    QColor background_;
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
    double scale_ = 1.0;
    int minPixel_ = 6;
};

// An SVG picture from the resources, drawn crisp at any size. With a hover picture it
// shows that one while `hovered` is set, until the pointer leaves. A picture that takes
// the keyboard focus (caption buttons, close icons) is clicked with Enter or Space.
class Picture : public QWidget {
    Q_OBJECT
public:
    Picture(const QString& resource, QWidget* parent = nullptr, const QString& hoverResource = QString());
    void setHovered(bool on);
    bool hovered() const { return hovered_; }
    void setResource(const QString& resource, const QString& hoverResource = QString());

Q_SIGNALS:
    void clicked();
    void entered();
    void left();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString resource_, hoverResource_;
    QSvgRenderer* normal_ = nullptr;
    QSvgRenderer* hover_ = nullptr;
    bool hovered_ = false;
};

}  // namespace varnel::ui
