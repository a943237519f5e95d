#pragma once
// The confirmation asked when the document's font does not fit the chosen source
// encoding: a small window that stays on top, shown without blocking. Continue runs
// the route; Cancel closes it and nothing is converted.
#include <QWidget>

#include "Controls.h"

namespace varnel {
class Session;
}

namespace varnel::ui {

class ConfirmDialog : public QWidget {
    Q_OBJECT
public:
    ConfirmDialog(Session& session, QWidget* parent);
    // The font name shown between the two question lines.
    void setFontName(const QString& name);
    // Captions and fonts in the Session's interface language.
    void ApplyDialogCaptions();

    CaptionLabel* titleLabel() const { return title_; }
    CaptionLabel* questionFirst() const { return first_; }
    CaptionLabel* fontLabel() const { return font_; }
    CaptionLabel* questionSecond() const { return second_; }
    PictureButton* continueButton() const { return continue_; }
    PictureButton* cancelButton() const { return cancel_; }

Q_SIGNALS:
    void continued();
    void cancelled();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Session& session_;
    CaptionLabel* title_;
    CaptionLabel* first_;
    CaptionLabel* font_;
    CaptionLabel* second_;
    PictureButton* continue_;
    PictureButton* cancel_;
};

}  // namespace varnel::ui
