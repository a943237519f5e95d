/*
 * Builds the confirmation window: a title, two question lines with the font name between them, and
 * Continue and Cancel picture buttons, placed at fixed pixel positions on a 420 by 220 window.
 * Captions and fonts come from the session's interface language through ApplyDialogCaptions, which
 * can be called again after the language changes. Cancel, whether by button or by Escape, hides
 * the window before emitting cancelled. Continue only emits continued.
 */
#include "ConfirmDialog.h"

#include <QKeyEvent>
#include <QPainter>

#include "session/Session.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

ConfirmDialog::ConfirmDialog(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), session_(session) {
    setObjectName(QStringLiteral("confirmDialog"));
    // Closing only hides the widget, so the same dialog object can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    title_ = new CaptionLabel(this);
    title_->setColor(Bgr(0x800000));
    first_ = new CaptionLabel(this);
    font_ = new CaptionLabel(this);
    font_->setColor(Bgr(0x0080FF));
    font_->setAlignment(Qt::AlignCenter);
    second_ = new CaptionLabel(this);
    continue_ = new PictureButton(this);
    cancel_ = new PictureButton(this);
    connect(continue_, &PictureButton::clicked, this, &ConfirmDialog::continued);
    connect(cancel_, &PictureButton::clicked, this, [this] {
        hide();
        Q_EMIT cancelled();
    });
    setFixedSize(420, 220);
    ApplyDialogCaptions();
}

void ConfirmDialog::setFontName(const QString& name) {
    font_->setText(u'"' + name + u'"');
}

void ConfirmDialog::ApplyDialogCaptions() {
    const bool tibetan = session_.status.language() == Language::Tibetan;
    const QFont f = InterfaceFont(session_.status.language(), tibetan ? 14 : 12);
    QFont big = f;
    big.setBold(true);
    // The title uses the caption font, made bold and four pixels larger.
    big.setPixelSize(f.pixelSize() + 4);
    title_->setCaptionFont(big);
    for (CaptionLabel* l : {first_, font_, second_}) l->setCaptionFont(f);
    continue_->caption()->setCaptionFont(f);
    cancel_->caption()->setCaptionFont(f);
    title_->setText(session_.status.text(line::kProductName));
    first_->setText(session_.status.text(line::kConfirmFirst));
    second_->setText(session_.status.text(line::kConfirmSecond));
    continue_->caption()->setText(session_.status.text(line::kContinue));
    cancel_->caption()->setText(session_.status.text(line::kCancel));
    continue_->area()->setAccessibleName(session_.status.text(line::kContinue));
    cancel_->area()->setAccessibleName(session_.status.text(line::kCancel));
    setWindowTitle(session_.status.text(line::kProductName));
    for (QWidget* w : std::initializer_list<QWidget*>{title_, first_, font_, second_, continue_, cancel_}) w->show();
}

void ConfirmDialog::resizeEvent(QResizeEvent*) {
    const int w = width(), m = 18;
    title_->setGeometry(m, 10, w - 2 * m, 36);
    first_->setGeometry(m, 52, w - 2 * m, 34);
    font_->setGeometry(m, 88, w - 2 * m, 30);
    second_->setGeometry(m, 120, w - 2 * m, 34);
    // The two buttons sit 20 pixels on either side of the centre; at width 420 they start at x 80
    // and x 230.
    continue_->setGeometry(w / 2 - 130, 168, 110, 34);
    cancel_->setGeometry(w / 2 + 20, 168, 110, 34);
}

void ConfirmDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        Q_EMIT cancelled();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ConfirmDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Bgr(0xF8F8F8));
    p.setPen(QPen(Bgr(0xE1BA8E), 2));
    // The 2-pixel pen draws on a rectangle inset by one pixel, so the whole border stays inside
    // the window.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

}  // namespace varnel::ui
