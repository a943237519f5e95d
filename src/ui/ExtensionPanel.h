#pragma once
// The extension panel: four conversions outside the encoding pairs (extension set A
// to and from basic Unicode Tibetan, the two HG font variants) and its run button.
// The chosen option stays chosen between uses.
#include <QList>
#include <QWidget>

#include "Controls.h"
#include "Layout.h"

namespace varnel {
class Session;
}

namespace varnel::ui {

class ExtensionPanel : public QWidget {
    Q_OBJECT
public:
    ExtensionPanel(Session& session, LayoutRecord& layout, QWidget* parent);
    int chosen() const { return chosen_; }  // -1 none, 0..3
    void choose(int option);
    const QList<OptionControl*>& options() const { return options_; }
    CaptionLabel* heading() const { return heading_; }
    PictureButton* runButton() const { return run_; }
    void retranslate();

Q_SIGNALS:
    void runClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Session& session_;
    CaptionLabel* heading_;
    QList<OptionControl*> options_;
    PictureButton* run_;
    int chosen_ = -1;
};

// Runs the chosen conversion on the Session's editor; with none chosen does nothing.
void RunExtensionChoice(Session& s, int choice);

}  // namespace varnel::ui
