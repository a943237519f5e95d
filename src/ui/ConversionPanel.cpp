/*
 * Builds the conversion panel: two headings, a close picture, a source and a target column of
 * encoding rows, three options, a Dedris variant list and a Continue button, all placed through
 * the LayoutRecord as left, top, width and height in design units. User actions never change the
 * widgets' state directly; they call the Session's ConversionChoices, and the panel follows its
 * change signals through RefreshEncodingRows and the lambdas for the options and the Dedris
 * variant. Each column has one row per named encoding plus a last row whose combo box stands for
 * all the other encodings. retranslate fills every caption, list entry and accessible name from
 * the Session's status text. The panel starts hidden.
 */
#include "ConversionPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "session/Session.h"
#include "text/Encodings.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

namespace {

// Rows from the top: Himalaya, Sambhota, BZD, TY, FZ, HG and the other encodings
// (none), with their tops in each column.
struct RowPlace {
    // Empty for the last row, which stands for every encoding in OtherEncodings.
    std::optional<Encoding> encoding;
    int sourceTop;
    int targetTop;
};
// The columns agree down to TY and FZ; the HG row and the last row sit 30 units lower in the
// target column (3120 against 3090, 3690 against 3660).
const RowPlace kRows[] = {{Encoding::Himalaya, 270, 270}, {Encoding::Sambhota, 840, 840}, {Encoding::BZD, 1410, 1410},
                          {Encoding::TY, 2010, 2010},       {Encoding::FZ, 2550, 2550},       {Encoding::HG, 3090, 3120},
                          {std::nullopt, 3660, 3690}};

const QColor kGrey = Bgr(0xE0E0E0);

// A grey column background that swallows presses, so clicks between rows go no further.
class Column : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kGrey);
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

}  // namespace

ConversionPanel::ConversionPanel(Session& session, LayoutRecord& layout, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("conversionPanel"));
    // Every control keeps inside the panel's border and clear of the others; the
    // captions under a click area leave the clicks to it.
    sourceHeading_ = new CaptionLabel(this);
    sourceHeading_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout.add(sourceHeading_, 300, 150, 3300, 450);
    targetHeading_ = new CaptionLabel(this);
    targetHeading_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout.add(targetHeading_, 3840, 150, 2640, 450);
    closeIcon_ = new Picture(QStringLiteral(":/ui/panel-close.svg"), this, QStringLiteral(":/ui/panel-close-hover.svg"));
    closeIcon_->setCursor(Qt::PointingHandCursor);
    closeIcon_->setFocusPolicy(Qt::TabFocus);
    // The close picture is reached by Tab and reports clicks, pointer entry and leaving as the
    // panel's own signals.
    layout.add(closeIcon_, 6630, 150, 240, 240);
    connect(closeIcon_, &Picture::clicked, this, &ConversionPanel::closeClicked);
    connect(closeIcon_, &Picture::entered, this, &ConversionPanel::closeHovered);
    connect(closeIcon_, &Picture::left, this, &ConversionPanel::closeLeft);

    auto* source = new Column(this);
    layout.add(source, 450, 660, 2565, 4245);
    auto* target = new Column(this);
    layout.add(target, 3840, 660, 2715, 4155);
    for (const RowPlace& place : kRows) {
        for (Side side : {Side::Source, Side::Target}) {
            QWidget* column = side == Side::Source ? source : target;
            const int top = side == Side::Source ? place.sourceTop : place.targetTop;
            Row r{side, place.encoding, column, nullptr, nullptr, nullptr, nullptr};
            r.radio = new OptionControl(OptionControl::Radio, column);
            // The radio only shows the state: it takes neither mouse nor focus, leaving clicks and
            // the keyboard to the row's ClickArea.
            r.radio->setAttribute(Qt::WA_TransparentForMouseEvents);
            r.radio->setFocusPolicy(Qt::NoFocus);
            layout.add(r.radio, 120, top + 60, 285, 285);
            r.area = new ClickArea(column);
            // In the row of the other encodings the list takes the clicks on its part.
            layout.add(r.area, 45, top - 15, place.encoding ? 2475 : 360, 435);
            if (place.encoding) {
                r.caption = new CaptionLabel(column);
                r.caption->setAttribute(Qt::WA_TransparentForMouseEvents);
                // The grey background matches the column until RefreshEncodingRows marks the row
                // chosen.
                r.caption->setBackground(kGrey);
                r.caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                layout.add(r.caption, 420, top, 2010, 400);
                const Encoding e = *place.encoding;
                connect(r.area, &ClickArea::clicked, this, [this, side, e] { choose(side, e); });
            } else {
                // A click on the radio chooses the encoding the list shows. The window
                // keeps the list's height to its font and centres it on its anchor.
                r.others = new QComboBox(column);
                r.others->setFont(InterfaceFont(Language::Chinese, 9));
                // Entries start empty and are filled by retranslate; there is one per
                // OtherEncodings entry, so a list index is also an index into that list.
                for (int i = 0; i < OtherEncodings().size(); ++i) r.others->addItem(QString());
                const QRectF a = OtherListAnchor(side);
                layout.add(r.others, a.left(), a.top(), a.width(), a.height(), LayoutRecord::FixedHeight);
                QComboBox* list = r.others;
                connect(r.area, &ClickArea::clicked, this,
                        [this, side, list] { choose(side, OtherEncodings().value(std::max(0, list->currentIndex()))); });
                // activated is emitted only for the user's own picks, so setCurrentIndex in
                // RefreshEncodingRows does not call choose again.
                connect(list, &QComboBox::activated, this,
                        [this, side](int i) { choose(side, OtherEncodings().value(std::max(0, i))); });
            }
            rows_.append(r);
        }
    }

    separateScripts_ = new OptionControl(OptionControl::Check, this);
    layout.add(separateScripts_, 90, 4950, 2850, 345);
    separateEncodings_ = new OptionControl(OptionControl::Check, this);
    layout.add(separateEncodings_, 3000, 4950, 3900, 345);
    ConversionChoices& choices = session_.choices;
    // The options report to ConversionChoices; their check marks change only when optionsChanged
    // comes back.
    connect(separateScripts_, &OptionControl::toggledByUser, this, [&choices](bool on) { choices.setSeparateScripts(on); });
    connect(separateEncodings_, &OptionControl::toggledByUser, this,
            [&choices](bool on) { choices.setSeparateEncodings(on); });
    // Below the two options, left of the Dedris box and the Continue button.
    markConverted_ = new OptionControl(OptionControl::Check, this);
    layout.add(markConverted_, 90, 5370, 3960, 345);
    // Starts from the current choice; toggles write the plain markConverted field.
    markConverted_->setChecked(choices.markConverted);
    connect(markConverted_, &OptionControl::toggledByUser, this, [&choices](bool on) { choices.markConverted = on; });

    dedris_ = new QComboBox(this);
    dedris_->addItems({QStringLiteral("Ededris"), QStringLiteral("Dedris")});
    QFont small = InterfaceFont(Language::Chinese, 9);
    dedris_->setFont(small);
    const QRectF da = DedrisAnchor();
    layout.add(dedris_, da.left(), da.top(), 1155, 315, LayoutRecord::FixedHeight);
    // Only the entry reading exactly "Dedris" writes the Dedris family.
    connect(dedris_, &QComboBox::textActivated, this, [&choices](const QString& v) {
        choices.setDedrisVariant(v == u"Dedris" ? DedrisVariant::Dedris : DedrisVariant::Ededris);
    });

    continue_ = new PictureButton(this);
    layout.add(continue_, 5850, 5370, 1080, 420);
    connect(continue_, &PictureButton::clicked, this, &ConversionPanel::continueClicked);
    connect(continue_, &PictureButton::captionEntered, this, &ConversionPanel::continueHovered);

    // The Session decides; the panel follows.
    connect(&choices, &ConversionChoices::sourceChanged, this, &ConversionPanel::RefreshEncodingRows);
    connect(&choices, &ConversionChoices::targetChanged, this, &ConversionPanel::RefreshEncodingRows);
    connect(&choices, &ConversionChoices::optionsChanged, this, [this, &choices] {
        separateScripts_->setChecked(choices.separateScripts());
        separateEncodings_->setChecked(choices.separateEncodings());
        markConverted_->setChecked(choices.markConverted);
    });
    connect(&choices, &ConversionChoices::dedrisVariantChanged, this, [this](DedrisVariant v) {
        // The blocker keeps the list's own change signals quiet while it follows the Session.
        const QSignalBlocker block(dedris_);
        dedris_->setCurrentText(DedrisVariantName(v));
    });
    // The widgets are brought to the Session's current choices once before the first change
    // signal; the window shows the panel later.
    dedris_->setCurrentText(DedrisVariantName(choices.dedrisVariant()));
    RefreshEncodingRows();
    hide();
}

QRectF ConversionPanel::OtherListAnchor(Side side) {
    // The list's anchor is the last row's text place: {420, 3660, 2100, 400} in the source column
    // and top 3690 in the target one.
    const RowPlace& last = kRows[std::size(kRows) - 1];
    return {420, double(side == Side::Source ? last.sourceTop : last.targetTop), 2100, 400};
}

QComboBox* ConversionPanel::otherList(Side side) const {
    for (const Row& r : rows_)
        if (r.side == side && r.others) return r.others;
    return nullptr;
}

const QList<Encoding>& ConversionPanel::OtherEncodings() {
    // This order is the order of the list entries; RefreshEncodingRows and retranslate rely on it
    // to match indexes to encodings.
    static const QList<Encoding> others = {Encoding::TMW,      Encoding::TM,   Encoding::Sambhota1,
                                           Encoding::LTibetan, Encoding::TCRC, Encoding::EWTS,
                                           Encoding::ACIP};
    return others;
}

const ConversionPanel::Row* ConversionPanel::row(Side side, Encoding e) const {
    // Every other encoding maps to the one row of that side without an encoding; for example, a
    // target of EWTS finds the target column's list row.
    const bool other = OtherEncodings().contains(e);
    for (const Row& r : rows_)
        if (r.side == side && (other ? !r.encoding : r.encoding == e)) return &r;
    return nullptr;
}

void ConversionPanel::choose(Side side, Encoding e) {
    if (side == Side::Target) session_.choices.setTarget(e);
    else session_.choices.setSource(e);
}

void ConversionPanel::RefreshEncodingRows() {
    const ConversionChoices& c = session_.choices;
    // The Dedris variant applies only to a Sambhota target, so the list is shown only then.
    dedris_->setVisible(c.target() == Encoding::Sambhota);
    const QPalette pal = QApplication::palette();
    for (const Row& r : rows_) {
        const std::optional<Encoding> chosen = r.side == Side::Target ? c.target() : c.source();
        const bool other = chosen && OtherEncodings().contains(*chosen);
        // For example, with source EWTS only the source list row is on; with source Himalaya only
        // its named row is on; with no choice every row is off.
        const bool on = r.encoding ? chosen == r.encoding : other;
        r.radio->setChecked(on);
        if (r.others) {
            // The list shows the chosen one of its encodings.
            if (other) r.others->setCurrentIndex(int(OtherEncodings().indexOf(*chosen)));
            continue;
        }
        const QColor back = on ? pal.color(QPalette::Highlight) : kGrey;
        // Colours are set only when the background changes, so repeated refreshes leave unchanged
        // captions alone.
        if (r.caption->background() != back) {
            r.caption->setBackground(back);
            r.caption->setColor(on ? QColor(Qt::white) : pal.color(QPalette::ButtonText));
        }
    }
}

void ConversionPanel::retranslate() {
    const Language lang = session_.status.language();
    // Tibetan captions are drawn at 14, all other languages at 12.
    const QFont f = InterfaceFont(lang, lang == Language::Tibetan ? 14 : 12);
    sourceHeading_->setText(session_.status.text(line::kSourceHeading));
    targetHeading_->setText(session_.status.text(line::kTargetHeading));
    for (const Row& r : rows_) {
        const QString heading =
            session_.status.text(r.side == Side::Target ? line::kTargetHeading : line::kSourceHeading);
        if (r.others) {
            for (int i = 0; i < OtherEncodings().size(); ++i)
                r.others->setItemText(i, session_.status.text(EncodingDisplayLine(OtherEncodings()[i])));
            r.others->setAccessibleName(heading);
            // The list row's name uses the entry current at this call.
            r.area->setAccessibleName(heading + u' ' + r.others->currentText());
            continue;
        }
        const QString name = session_.status.text(EncodingDisplayLine(*r.encoding));
        r.caption->setCaptionFont(f);
        r.caption->setText(name);
        r.area->setAccessibleName(heading + u' ' + name);
    }
    for (OptionControl* c : {separateScripts_, separateEncodings_, markConverted_}) c->caption()->setCaptionFont(f);
    markConverted_->caption()->setText(session_.status.text(line::kMarkConverted));
    // Accessible names use the trimmed text, while the captions keep it untrimmed.
    markConverted_->setAccessibleName(session_.status.text(line::kMarkConverted).trimmed());
    separateScripts_->caption()->setText(session_.status.text(line::kSeparateScripts));
    separateEncodings_->caption()->setText(session_.status.text(line::kSeparateEncodings));
    separateScripts_->setAccessibleName(session_.status.text(line::kSeparateScripts).trimmed());
    separateEncodings_->setAccessibleName(session_.status.text(line::kSeparateEncodings).trimmed());
    continue_->caption()->setCaptionFont(f);
    continue_->caption()->setText(session_.status.text(line::kContinue));
    continue_->area()->setAccessibleName(session_.status.text(line::kContinue));
    closeIcon_->setAccessibleName(session_.status.text(line::kClose));
    dedris_->setAccessibleName(session_.status.text(line::kSambhota));
    // The headings take the caption font in bold.
    setHeadingFont(f);
}

void ConversionPanel::useCommandHeadingFont() {
    if (session_.status.language() == Language::Tibetan) {
        setHeadingFont(InterfaceFont(Language::Tibetan, 14));
    } else {
        QFont song = InterfaceFont(Language::Chinese, 11);
        // Outside Tibetan, the headings use a Song face at 11, with two Noto CJK families as
        // fallbacks.
        song.setFamilies({kSongTi, QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
        setHeadingFont(song);
    }
}

void ConversionPanel::setHeadingFont(const QFont& f) {
    QFont bold = f;
    bold.setBold(true);
    sourceHeading_->setCaptionFont(bold);
    targetHeading_->setCaptionFont(bold);
}

// Presses anywhere on the panel stop here and never reach what lies beneath.
void ConversionPanel::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ConversionPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Bgr(0xF6FFFF));
    p.setPen(QPen(Bgr(0xE1BA8E), 1));
    // The border is inset by half a pixel so the one-pixel pen stays sharp inside the panel.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace varnel::ui
