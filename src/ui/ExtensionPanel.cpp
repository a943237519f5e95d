/*
 * Builds the extension panel: a heading, four radio options and a run button, each placed through
 * the LayoutRecord in its units, the panel starting hidden. Choosing goes through choose(), which
 * keeps chosen_ and the check marks in step so that at most one option is checked. The run button
 * only emits runClicked, and RunExtensionChoice maps an index such as chosen() to a conversion.
 * The constructor sets no captions; they appear once retranslate() runs.
 */
#include "ExtensionPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "session/Session.h"
#include "session/Steps.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

ExtensionPanel::ExtensionPanel(Session& session, LayoutRecord& layout, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("extensionPanel"));
    heading_ = new CaptionLabel(this);
    heading_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout.add(heading_, 300, 30, 5100, 375);
    // Each option sits 420 layout units below the one before, starting at 450, so option 3 lands
    // at 450 + 1260 = 1710.
    for (int i = 0; i < 4; ++i) {
        // The option at 300 and its caption at 570 form one control.
        auto* o = new OptionControl(OptionControl::Radio, this);
        o->setIndicatorWidth(int(Px(270)));
        layout.add(o, 300, 450 + 420 * i, 5300, 405);
        // The toggled value is ignored: any user toggle, even one that unchecks, re-selects option
        // i through choose(), so clicking the checked option keeps it checked.
        connect(o, &OptionControl::toggledByUser, this, [this, i](bool) { choose(i); });
        options_.append(o);
    }
    run_ = new PictureButton(this);
    layout.add(run_, 4260, 2220, 1065, 375);
    connect(run_, &PictureButton::clicked, this, &ExtensionPanel::runClicked);
    hide();
}

// Checks only the option at that index; an index outside 0..3, such as -1, unchecks all four.
void ExtensionPanel::choose(int option) {
    chosen_ = option;
    for (int i = 0; i < options_.size(); ++i) options_[i]->setChecked(i == option);
}

void ExtensionPanel::retranslate() {
    const Language lang = session_.status.language();
    // Tibetan captions get 14 points against 12 for other languages.
    const QFont f = InterfaceFont(lang, lang == Language::Tibetan ? 14 : 12);
    QFont heading = f;
    heading.setBold(lang != Language::Tibetan);  // bold Tibetan stacks grow too tall for the line
    heading_->setCaptionFont(heading);
    heading_->setColor(Bgr(0x800000));
    heading_->setText(session_.status.text(line::kExtension));
    for (int i = 0; i < options_.size(); ++i) {
        options_[i]->caption()->setCaptionFont(f);
        // Captions come from consecutive interface lines starting at kExtensionAToBasic, so those
        // lines must follow the same order that RunExtensionChoice switches on.
        options_[i]->caption()->setText(session_.status.text(line::kExtensionAToBasic + i));
        options_[i]->setAccessibleName(session_.status.text(line::kExtensionAToBasic + i));
    }
    run_->caption()->setCaptionFont(f);
    run_->caption()->setText(session_.status.text(line::kContinue));
    run_->area()->setAccessibleName(session_.status.text(line::kContinue));
}

// Accepting every press keeps clicks on the panel's background from reaching the widgets beneath
// it.
void ExtensionPanel::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ExtensionPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Bgr(0xFFF0E0));
    p.setPen(QPen(Bgr(0xE1BA8E), 1));
    // The half-pixel inset puts the one-pixel border on whole pixels inside the widget.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void RunExtensionChoice(Session& s, int choice) {
    // The indexes follow the order of the option captions; -1 or any other value falls to default.
    switch (choice) {
    case 0: ExtensionToBasic(s); break;
    case 1: BasicToExtension(s); break;
    case 2: SwapHgVariant(s, HgVariant::ToJbhgzwbz); break;
    case 3: SwapHgVariant(s, HgVariant::ToATibetan); break;
    default: break;
    }
}

}  // namespace varnel::ui
