/*
 * Chooses installed fonts for the interface and for the font names documents carry, and draws the
 * two basic widgets. CaptionLabel finds a pixel size through fitted, which paintEvent,
 * fittedPixelSize and inkFits share. It then places the baseline so the ink stays in the box and
 * elides text that is still too wide. Picture keeps one SVG renderer for its normal picture and
 * optionally one for hover, and picks between them at paint time. Both widgets accept every press
 * and emit clicked only on a left release inside their rectangle.
 */
#include "Look.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace varnel::ui {

namespace {

// Wanted names are tried in order and matched without regard to case, so the first installed one
// wins and is returned in the font database's spelling; the fallback comes back when none is
// installed.
QString FirstInstalled(const QStringList& wanted, const QString& fallback) {
    const QStringList families = QFontDatabase::families();
    for (const QString& w : wanted)
        for (const QString& f : families)
            if (f.compare(w, Qt::CaseInsensitive) == 0) return f;
    return fallback;
}

}  // namespace

void InstallFontSubstitutions() {
    // Documents keep the font names they were written with; these make them show.
    const QString tibetan = FirstInstalled({QStringLiteral("Tibetan Machine Uni"), QStringLiteral("DDC Uchen"),
                                            QStringLiteral("Jomolhari"), QStringLiteral("Noto Serif Tibetan")},
                                           QString());
    // With none of the Tibetan faces installed, no substitution is registered.
    if (!tibetan.isEmpty()) QFont::insertSubstitution(QStringLiteral("Microsoft Himalaya"), tibetan);
    const QString song = FirstInstalled({QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                         QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei")},
                                        QString());
    if (!song.isEmpty()) {
        QFont::insertSubstitution(QStringLiteral("宋体"), song);
        QFont::insertSubstitution(QStringLiteral("SimSun"), song);
    }
}

QString TibetanCaptionFamily() {
    // Static, so the lookup runs on the first call only; a font installed after that is not seen.
    static const QString family = FirstInstalled(
        {QStringLiteral("DDC Uchen"), QStringLiteral("Jomolhari"), QStringLiteral("Noto Serif Tibetan"),
         QStringLiteral("Tibetan Machine Uni")},
        QStringLiteral("Microsoft Himalaya"));
    return family;
}

QFont InterfaceFont(Language language, double points) {
    QFont f;
    if (language == Language::Tibetan) {
        // A compact Tibetan face; Latin and Chinese in a caption fall back by glyph.
        f.setFamilies({TibetanCaptionFamily(), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK SC")});
    } else {
        f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK SC")});
    }
    // Pixel sizes keep the design's 96 dots per inch whatever the screen says.
    f.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
    return f;
}

QFont MessageFont(Language language) { return InterfaceFont(language, language == Language::Tibetan ? 14 : 10.5); }

bool IsActivationKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
}

void PaintFocusFrame(QPainter& p, const QRectF& r) {
    p.save();
    p.setPen(QPen(Bgr(0xC06020), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.restore();
}

// --- CaptionLabel ------------------------------------------------------------------

CaptionLabel::CaptionLabel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    font_ = InterfaceFont(Language::Chinese, 12);
}

void CaptionLabel::setText(const QString& t) {
    if (text_ == t) return;
    text_ = t;
    update();
}

void CaptionLabel::setCaptionFont(const QFont& f) {
    font_ = f;
    update();
}

void CaptionLabel::setColor(const QColor& c) {
    if (color_ == c) return;
    color_ = c;
    update();
}

void CaptionLabel::setBackground(const QColor& c) {
    if (background_ == c) return;
    background_ = c;
    update();
}

void CaptionLabel::setAlignment(Qt::Alignment a) {
    align_ = a;
    update();
}

void CaptionLabel::setScale(double s) {
    if (std::abs(scale_ - s) < 1e-9) return;
    scale_ = s;
    update();
}

QFont CaptionLabel::fitted(QRectF* inkOut) const {
    QFont f = font_;
    // The starting size is the font's pixel size times the scale, or for a point-sized font the
    // points times 4/3 times the scale; a 16-pixel font at scale 1.25 starts at 20, and never
    // below 6.
    const int nominal = std::max(6, int(std::lround(font_.pixelSize() > 0 ? font_.pixelSize() * scale_
                                                                           : font_.pointSizeF() * 4 / 3 * scale_)));
    const double w = width() - 2, h = height() - 1;
    QRectF ink;
    // Steps down one pixel at a time from the starting size, or from minPixel_ if that is larger.
    // It stops at the first size where the ink height fits, and the width fits: from any ink left
    // of the origin to the further of advance and ink right, within the box less its margins. If
    // no size fits, the font is left at minPixel_.
    for (int px = std::max(nominal, minPixel_); px >= minPixel_; --px) {
        f.setPixelSize(px);
        const QFontMetricsF m(f);
        ink = m.tightBoundingRect(text_);
        const double advance = m.horizontalAdvance(text_);
        if (std::max(advance, ink.right()) - std::min(0.0, ink.left()) <= w && ink.height() <= h) break;
    }
    if (inkOut) *inkOut = ink;
    return f;
}

double CaptionLabel::fittedPixelSize() const { return fitted(nullptr).pixelSize(); }

bool CaptionLabel::inkFits() const {
    QRectF ink;
    const QFont f = fitted(&ink);
    const QFontMetricsF m(f);
    // The baseline that paintEvent uses, then the ink's place in the box.
    const double base = (height() - (m.ascent() + m.descent())) / 2 + m.ascent();
    double top = base + ink.top(), bottom = base + ink.bottom();
    // Shifted as paintEvent shifts it: ink taller than the box ends pinned to the bottom with its
    // top above zero, so the check fails; half a pixel is tolerated.
    if (top < 0) { bottom -= top; top = 0; }
    if (bottom > height()) { top -= bottom - height(); bottom = height(); }
    return top >= -0.5 && bottom <= height() + 0.5 && std::max(m.horizontalAdvance(text_), ink.right()) <= width() + 0.5;
}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An invalid background leaves the widget translucent.
    if (background_.isValid()) p.fillRect(rect(), background_);
    if (text_.isEmpty()) return;
    QRectF ink;
    const QFont f = fitted(&ink);
    p.setFont(f);
    p.setPen(color_);
    const QFontMetricsF m(f);
    // Centre the line box, then move it so that no stack or vowel sign leaves the box.
    double base = (height() - (m.ascent() + m.descent())) / 2 + m.ascent();
    // The top is clamped before the bottom, so ink taller than the box keeps its bottom and loses
    // its top.
    if (base + ink.top() < 0) base = -ink.top();
    if (base + ink.bottom() > height()) base = height() - ink.bottom();
    QString shown = text_;
    if (std::max(m.horizontalAdvance(text_), ink.right()) > width() - 2)
        shown = m.elidedText(text_, Qt::ElideRight, width() - 2);  // a long message keeps its start
    const double advance = std::max(m.horizontalAdvance(shown), ink.right());
    double x = 1;
    // A centred text wider than the box gets a negative x, which is drawn from 0.
    if (align_ & Qt::AlignHCenter) x = (width() - advance) / 2;
    else if (align_ & Qt::AlignRight) x = width() - advance - 1;
    p.setRenderHint(QPainter::TextAntialiasing);
    p.drawText(QPointF(std::max(0.0, x), base), shown);
}

// A press on a control never reaches the window's background (which would move it).
void CaptionLabel::mousePressEvent(QMouseEvent* e) { e->accept(); }

void CaptionLabel::mouseReleaseEvent(QMouseEvent* e) {
    // A press released outside the caption emits nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
    e->accept();
}

// --- Picture -----------------------------------------------------------------------

Picture::Picture(const QString& resource, QWidget* parent, const QString& hoverResource)
    : QWidget(parent), hoverResource_(hoverResource) {
    setAttribute(Qt::WA_TranslucentBackground);
    setResource(resource, hoverResource);
}

void Picture::setResource(const QString& resource, const QString& hoverResource) {
    // An empty hover argument keeps the current hover picture, so a call with only a new normal
    // resource leaves the hover one in place.
    if (resource_ == resource && (hoverResource.isEmpty() || hoverResource == hoverResource_)) return;
    resource_ = resource;
    // Renderers are children of the widget, and each is replaced by deleting the old one first.
    delete normal_;
    normal_ = new QSvgRenderer(resource_, this);
    if (!hoverResource.isEmpty()) {
        hoverResource_ = hoverResource;
        delete hover_;
        hover_ = new QSvgRenderer(hoverResource_, this);
    }
    update();
}

void Picture::setHovered(bool on) {
    if (hovered_ == on) return;
    hovered_ = on;
    update();
}

void Picture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer* r = hovered_ && hover_ ? hover_ : normal_;
    if (r && r->isValid()) r->render(&p, QRectF(rect()));
    if (hasFocus()) PaintFocusFrame(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void Picture::mousePressEvent(QMouseEvent* e) { e->accept(); }

void Picture::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
    e->accept();
}

// Entering only emits entered and does not set hovered; leaving clears hovered only when a hover
// picture exists.
void Picture::enterEvent(QEnterEvent* e) {
    Q_EMIT entered();
    QWidget::enterEvent(e);
}

void Picture::leaveEvent(QEvent* e) {
    if (hover_) setHovered(false);
    Q_EMIT left();
    QWidget::leaveEvent(e);
}

void Picture::keyPressEvent(QKeyEvent* e) {
    // Keys other than Enter, Return and Space go on to the default handling.
    if (!RunOnActivationKey(e, [this] { Q_EMIT clicked(); })) QWidget::keyPressEvent(e);
}



}  // namespace varnel::ui
