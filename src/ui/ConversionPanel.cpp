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

// Rows from the top: Himalaya, Sambhota, BZD, TY, FZ, HG, with their tops in each column.
struct RowPlace {
    int encoding;
    int sourceTop;
    int targetTop;
};
constexpr RowPlace kRows[] = {{4, 270, 270}, {5, 840, 840}, {0, 1410, 1410},
                              {1, 2010, 2010}, {2, 2550, 2550}, {3, 3090, 3120}};

const QColor kGrey = Bgr(0xE0E0E0);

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
    layout.add(closeIcon_, 6630, 150, 240, 240);
    connect(closeIcon_, &Picture::clicked, this, &ConversionPanel::closeClicked);
    connect(closeIcon_, &Picture::entered, this, &ConversionPanel::closeHovered);
    connect(closeIcon_, &Picture::left, this, &ConversionPanel::closeLeft);

    auto* source = new Column(this);
    layout.add(source, 450, 660, 2565, 3675);
    auto* target = new Column(this);
    layout.add(target, 3840, 660, 2715, 3585);
    for (const RowPlace& place : kRows) {
        for (int side = 0; side < 2; ++side) {
            QWidget* column = side == 0 ? source : target;
            const int top = side == 0 ? place.sourceTop : place.targetTop;
            Row r;
            r.option = place.encoding + (side == 0 ? 0 : 10);
            r.column = column;
            r.radio = new OptionControl(OptionControl::Radio, column);
            r.radio->setAttribute(Qt::WA_TransparentForMouseEvents);
            r.radio->setFocusPolicy(Qt::NoFocus);
            layout.add(r.radio, 120, top + 60, 285, 285);
            r.caption = new CaptionLabel(column);
            r.caption->setAttribute(Qt::WA_TransparentForMouseEvents);
            r.caption->setBackground(kGrey);
            r.caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            layout.add(r.caption, 420, top, 2010, 400);
            r.area = new ClickArea(column);
            layout.add(r.area, 45, top - 15, 2475, 435);
            const int option = r.option;
            connect(r.area, &ClickArea::clicked, this, [this, option] { clickOption(option); });
            rows_.append(r);
        }
    }

    separateScripts_ = new OptionControl(OptionControl::Check, this);
    layout.add(separateScripts_, 90, 4380, 2850, 345);
    separateEncodings_ = new OptionControl(OptionControl::Check, this);
    layout.add(separateEncodings_, 3000, 4380, 3900, 345);
    connect(separateScripts_, &OptionControl::toggledByUser, this, [this](bool on) { session_.setSeparateScripts(on); });
    connect(separateEncodings_, &OptionControl::toggledByUser, this,
            [this](bool on) { session_.setSeparateEncodings(on); });

    dedris_ = new QComboBox(this);
    dedris_->addItems({QStringLiteral("Ededris"), QStringLiteral("Dedris")});
    QFont small = InterfaceFont(QStringLiteral("zhongwen"), 9);
    dedris_->setFont(small);
    const QRectF da = DedrisAnchor();
    layout.add(dedris_, da.left(), da.top(), 1155, 315, LayoutRecord::FixedHeight);
    connect(dedris_, &QComboBox::textActivated, this, [this](const QString& v) { session_.setDedrisVariant(v); });

    continue_ = new PictureButton(this);
    layout.add(continue_, 5850, 4800, 1080, 420);
    connect(continue_, &PictureButton::clicked, this, &ConversionPanel::continueClicked);
    connect(continue_, &PictureButton::captionEntered, this, &ConversionPanel::continueHovered);

    // The Session decides; the panel follows.
    connect(&session_, &Session::sourceChoiceChanged, this, &ConversionPanel::RefreshEncodingRows);
    connect(&session_, &Session::targetChoiceChanged, this, &ConversionPanel::RefreshEncodingRows);
    connect(&session_, &Session::optionsChanged, this, [this] {
        separateScripts_->setChecked(session_.separateScripts());
        separateEncodings_->setChecked(session_.separateEncodings());
    });
    connect(&session_, &Session::dedrisVariantChanged, this, [this](const QString& v) {
        const QSignalBlocker block(dedris_);
        dedris_->setCurrentText(v);
    });
    dedris_->setCurrentText(session_.dedrisVariant());
    RefreshEncodingRows();
    hide();
}

const ConversionPanel::Row* ConversionPanel::row(int option) const {
    for (const Row& r : rows_)
        if (r.option == option) return &r;
    return nullptr;
}

void ConversionPanel::clickOption(int option) {
    if (option >= 10) session_.setTargetChoice(option - 10);
    else session_.setSourceChoice(option);
}

void ConversionPanel::RefreshEncodingRows() {
    dedris_->setVisible(session_.targetChoice() == int(Encoding::Sambhota));
    const QPalette pal = QApplication::palette();
    for (const Row& r : rows_) {
        const bool on = r.option >= 10 ? session_.targetChoice() == r.option - 10 : session_.sourceChoice() == r.option;
        r.radio->setChecked(on);
        const QColor back = on ? pal.color(QPalette::Highlight) : kGrey;
        if (r.caption->background() != back) {
            r.caption->setBackground(back);
            r.caption->setColor(on ? QColor(Qt::white) : pal.color(QPalette::ButtonText));
        }
    }
}

void ConversionPanel::retranslate() {
    const QString lang = session_.interfaceLanguage();
    const QFont f = InterfaceFont(lang, lang == u"zangwen" ? 14 : 12);
    sourceHeading_->setText(session_.InterfaceText(line::kSourceHeading));
    targetHeading_->setText(session_.InterfaceText(line::kTargetHeading));
    for (const Row& r : rows_) {
        const QString name = session_.InterfaceText(EncodingDisplayLine(EncodingByIndex(r.option % 10)));
        const QString heading = session_.InterfaceText(r.option >= 10 ? line::kTargetHeading : line::kSourceHeading);
        r.caption->setCaptionFont(f);
        r.caption->setText(name);
        r.area->setAccessibleName(heading + u' ' + name);
    }
    for (OptionControl* c : {separateScripts_, separateEncodings_}) c->caption()->setCaptionFont(f);
    separateScripts_->caption()->setText(session_.InterfaceText(line::kSeparateScripts));
    separateEncodings_->caption()->setText(session_.InterfaceText(line::kSeparateEncodings));
    separateScripts_->setAccessibleName(session_.InterfaceText(line::kSeparateScripts).trimmed());
    separateEncodings_->setAccessibleName(session_.InterfaceText(line::kSeparateEncodings).trimmed());
    continue_->caption()->setCaptionFont(f);
    continue_->caption()->setText(session_.InterfaceText(line::kContinue));
    continue_->area()->setAccessibleName(session_.InterfaceText(line::kContinue));
    closeIcon_->setAccessibleName(session_.InterfaceText(line::kClose));
    dedris_->setAccessibleName(session_.InterfaceText(line::kSambhota));
    setHeadingFont(f);
}

void ConversionPanel::useCommandHeadingFont() {
    if (session_.interfaceLanguage() == u"zangwen") {
        setHeadingFont(InterfaceFont(QStringLiteral("zangwen"), 14));
    } else {
        QFont song = InterfaceFont(QStringLiteral("zhongwen"), 11);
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

void ConversionPanel::mousePressEvent(QMouseEvent* e) { e->accept(); }

void ConversionPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Bgr(0xF6FFFF));
    p.setPen(QPen(Bgr(0xE1BA8E), 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace varnel::ui
