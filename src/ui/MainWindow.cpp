#include "MainWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QSvgRenderer>

#include "ContextMenu.h"
#include "BackgroundWork.h"
#include "InterfaceLanguage.h"
#include "WindowPlaces.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

namespace {

// Sidebar rows: icon, caption line and the command's key, top to bottom.
struct CommandPlace {
    const char* icon;
    int line;
    const char* keys;
};
constexpr CommandPlace kCommands[kCommandCount] = {
    {"open", line::kOpen, "Ctrl+O"},         {"save", line::kSave, "Ctrl+S"},
    {"convert", line::kConvert, "F5"},       {"extension", line::kExtension, "F6"},
    {"sort", line::kSort, "F7"},             {"download", line::kFontDownload, ""},
    {"help", line::kHelp, "F1"},             {"exit", line::kExit, "Ctrl+Q"}};

// A tooltip: what the control does and, where it has one, its key.
QString Tip(const QString& text, const char* keys) {
    const QString t = text.trimmed();
    return *keys ? t + QStringLiteral("  (") + QLatin1String(keys) + u')' : t;
}

// Caption buttons: picture and the line that names them.
constexpr const char* kCaptionPictures[3] = {"minimise", "maximise", "close"};
constexpr int kCaptionLines[3] = {line::kMinimise, line::kMaximise, line::kClose};

QString Res(const QString& name) { return QStringLiteral(":/ui/") + name + QStringLiteral(".svg"); }
QString Res(const char* name) { return Res(QLatin1String(name)); }

// The sidebar's pointer: our own hand, drawn from its picture at the screen's scale.
QCursor SidebarCursor() {
    static QCursor cursor = [] {
        const qreal dpr = qApp->devicePixelRatio();
        QPixmap pm(QSize(32, 32) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(Res("pointer")).render(&p, QRectF(0, 0, 32, 32));
        p.end();
        return QCursor(pm, 9, 1);
    }();
    return cursor;
}

const QColor kHotCaption = Bgr(0x0080FF);

void Add(LayoutRecord& layout, QWidget* w, const place::Place& p, LayoutRecord::Kind kind = LayoutRecord::Scale) {
    layout.add(w, p.left, p.top, p.width, p.height, kind);
}

// A picture that only decorates: presses go through it to the window's background.
Picture* Decoration(const char* name, QWidget* parent) {
    auto* p = new Picture(Res(name), parent);
    p->setAttribute(Qt::WA_TransparentForMouseEvents);
    return p;
}

// A caption that only shows text: presses go through it.
CaptionLabel* ShowingCaption(QWidget* parent, const char* name, const QColor& colour) {
    auto* c = new CaptionLabel(parent);
    c->setObjectName(QLatin1String(name));
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    c->setColor(colour);
    return c;
}

// The font of the combo boxes at the window's scale.
QFont BoxFont(double scale) {
    QFont f = InterfaceFont(Language::Chinese, 9);
    f.setPixelSize(std::max(9, int(std::lround(12 * scale))));
    return f;
}

}  // namespace

QRectF MainWindow::FontAnchor() { return place::kFontBox.rect(); }
QRectF MainWindow::SizeAnchor() { return place::kSizeBox.rect(); }

// --- SidebarRow --------------------------------------------------------------------

SidebarRow::SidebarRow(const QString& icon, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    icon_ = new Picture(icon, this);
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_ = new CaptionLabel(this);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(SidebarCursor());
}

void SidebarRow::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    update();
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 5, r.height() / 5);
    if (highlighted_) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0xFF, 0xF6, 0xEA));
        g.setColorAt(1, QColor(0xFF, 0xE9, 0xCC));
        p.fillPath(path, g);
        p.setPen(QPen(QColor(0xF2, 0xB8, 0x72), 1));
        p.drawPath(path);
    }
    if (hasFocus()) PaintFocusFrame(p, r.adjusted(1, 1, -1, -1));
}

void SidebarRow::enterEvent(QEnterEvent* e) {
    Q_EMIT entered();
    QWidget::enterEvent(e);
}

void SidebarRow::leaveEvent(QEvent* e) {
    Q_EMIT left();
    QWidget::leaveEvent(e);
}

void SidebarRow::mousePressEvent(QMouseEvent* e) { e->accept(); }

void SidebarRow::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
}

void SidebarRow::keyPressEvent(QKeyEvent* e) {
    if (!RunOnActivationKey(e, [this] { Q_EMIT clicked(); })) QWidget::keyPressEvent(e);
}



// --- MainWindow: construction ---------------------------------------------------------

MainWindow::MainWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Varnel"));
    setObjectName(QStringLiteral("mainWindow"));
    setMouseTracking(true);
    setAcceptDrops(true);
    // Nothing overlaps or is clipped down to the design size; smaller, the captions
    // would no longer be legible.
    setMinimumSize(kDesignWidth, kDesignHeight);
    buildTitle();
    buildCaptionButtons();
    buildLanguageSelector();
    buildFontBar();
    buildSidebar();
    buildEditor();
    buildPanels();
    buildFoot();
    installEditing();
    installShortcuts();
    bindSession();
    // Start-up, in order: the font and size lists (the editing part fills them when it
    // installs), the layout record, the font list's width, Tibetan, navy text. The
    // clipboard is left alone: it may hold what the user copied elsewhere.
    fontBox_->view()->setMinimumWidth(200);
    selectLanguage(0);
    box_->setSelColor(kNavy);
    history_->clear();
    editor_->setFocus();
    resize(kDesignWidth, kDesignHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - QPoint(kDesignWidth / 2, kDesignHeight / 2));
    }
    updateTitle();
}

MainWindow::~MainWindow() {
    // The widgets hold the Session and the editor's document; they go before them.
    if (box_) box_->onChange = nullptr;
    delete history_;
    history_ = nullptr;
    delete confirm_;
    const auto kids = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : kids) delete w;
    editor_ = nullptr;
}

void MainWindow::buildTitle() {
    // The logo, the title and its shadow (both keep their size), the subtitle's rule,
    // the subtitle in the interface language, and the document's name.
    Add(layout_, Decoration("logo", this), place::kLogo);
    auto* shadow = Decoration("title-shadow", this);
    Add(layout_, shadow, place::kTitleShadow, LayoutRecord::KeepSize);
    auto* title = Decoration("title", this);
    Add(layout_, title, place::kTitle, LayoutRecord::KeepSize);
    titles_ = {title, shadow};
    Add(layout_, Decoration("subtitle", this), place::kSubtitleRule);
    subtitle_ = ShowingCaption(this, "subtitle", QColor(0x5A, 0x73, 0x94));
    Add(layout_, subtitle_, place::kSubtitle);
    documentCaption_ = ShowingCaption(this, "documentCaption", Bgr(0x683A1F));
    documentCaption_->setMinimumPixelSize(9);
    Add(layout_, documentCaption_, place::kDocumentName);
}

void MainWindow::buildCaptionButtons() {
    for (int i = 0; i < 3; ++i) {
        const QString name = QLatin1String(kCaptionPictures[i]);
        auto* b = new Picture(Res(name), this, Res(name + QStringLiteral("-hover")));
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::TabFocus);
        Add(layout_, b, place::kCaptionButtons[i]);
        connect(b, &Picture::entered, this, [this, i] { HoverCaptionButton(i); });
        connect(b, &Picture::clicked, this, [this, i] { CaptionButtonCommand(i); });
        captionButtons_.append(b);
    }
    // The menu of every command, left of the caption buttons.
    menuButton_ = new Picture(Res("menu"), this, Res("menu-hover"));
    menuButton_->setObjectName(QStringLiteral("menuButton"));
    menuButton_->setCursor(Qt::PointingHandCursor);
    menuButton_->setFocusPolicy(Qt::TabFocus);
    connect(menuButton_, &Picture::clicked, this, &MainWindow::showCommandMenu);
}

void MainWindow::buildLanguageSelector() {
    // Per language: an option with its first (Tibetan) caption, then the fixed
    // Chinese caption.
    for (int i = 0; i < 2; ++i) {
        auto* o = new OptionControl(OptionControl::Radio, this);
        o->setCaptionToggles(true);
        o->setIndicatorWidth(int(Px(place::kLanguageIndicator)));
        Add(layout_, o, place::kLanguageOptions[i]);
        connect(o, &OptionControl::toggledByUser, this, [this, i](bool on) { selectLanguage(on ? i : -1); });
        languages_.append(o);
        auto* fixed = new CaptionLabel(this);
        fixed->setText(i == 0 ? QStringLiteral("藏文") : QStringLiteral("中文"));
        fixed->setCaptionFont(InterfaceFont(Language::Chinese, 11.25));
        fixed->setColor(Bgr(0xC00000));
        fixed->setCursor(Qt::PointingHandCursor);
        Add(layout_, fixed, place::kLanguageFixed[i]);
        connect(fixed, &CaptionLabel::clicked, this, [this, i] { selectLanguage(i); });
        fixedCaptions_.append(fixed);
    }
}

void MainWindow::buildFontBar() {
    fontCaption_ = ShowingCaption(this, "fontCaption", Qt::black);
    fontCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Add(layout_, fontCaption_, place::kFontCaption);
    fontBox_ = new QComboBox(this);
    fontBox_->setEditable(true);
    fontBox_->setObjectName(QStringLiteral("fontBox"));
    fontBox_->setFont(BoxFont(1));
    Add(layout_, fontBox_, place::kFontBox, LayoutRecord::FixedHeight);
    sizeCaption_ = ShowingCaption(this, "sizeCaption", Qt::black);
    sizeCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Add(layout_, sizeCaption_, place::kSizeCaption);
    sizeBox_ = new QComboBox(this);
    sizeBox_->setEditable(true);
    sizeBox_->setObjectName(QStringLiteral("sizeBox"));
    sizeBox_->setFont(BoxFont(1));
    Add(layout_, sizeBox_, place::kSizeBox, LayoutRecord::FixedHeight);
    shrink_ = new IconButton(Res("shrink"), this);
    Add(layout_, shrink_, place::kShrink);
    grow_ = new IconButton(Res("grow"), this);
    Add(layout_, grow_, place::kGrow);
}

void MainWindow::buildSidebar() {
    for (int i = 0; i < kCommandCount; ++i) {
        auto* row = new SidebarRow(Res(QStringLiteral("cmd-") + QLatin1String(kCommands[i].icon)), this);
        const place::Place& r = place::kSidebarRow;
        layout_.add(row, place::kSidebarLeft, place::kSidebarTops[i], r.width, r.height);
        Add(layout_, row->caption(), place::kSidebarCaption);
        Add(layout_, row->icon(), place::kSidebarIcon);
        const Command c = Command(i);
        connect(row, &SidebarRow::entered, this, [this, c] { HoverSidebarCommand(c); });
        connect(row, &SidebarRow::left, this, [this] { ClearHoverEffects(); });
        connect(row, &SidebarRow::clicked, this, [this, c] { RunSidebarCommand(c); });
        rows_.append(row);
    }
}

void MainWindow::buildEditor() {
    editorArea_ = new QWidget(this);
    editorArea_->setObjectName(QStringLiteral("editorArea"));
    editorArea_->setAutoFillBackground(true);
    QPalette ap = editorArea_->palette();
    ap.setColor(QPalette::Window, Qt::white);
    editorArea_->setPalette(ap);
    Add(layout_, editorArea_, place::kEditorArea);
    editor_ = new DocumentView(editorArea_);
    editor_->setObjectName(QStringLiteral("editor"));
    editor_->setFrameShape(QFrame::NoFrame);
    // Undo is the history's, which keeps whole-document commands as one step.
    editor_->setUndoRedoEnabled(false);
    QFont start(kHimalayaFont);
    start.setPointSizeF(24);
    editor_->setFont(start);
    Add(layout_, editor_, place::kEditor);
    connect(editor_, &DocumentView::zoomRequested, this, &MainWindow::zoomView);
    editorClose_ = new Picture(Res("panel-close"), editorArea_, Res("panel-close-hover"));
    editorClose_->setCursor(Qt::PointingHandCursor);
    Add(layout_, editorClose_, place::kEditorCloseIcon);
    editorClose_->hide();

    box_ = std::make_unique<RichTextBox>(editor_->document());
    editor_->bind(*box_);
    history_ = new EditHistory(*box_);
    connect(history_, &EditHistory::changed, this, &MainWindow::updateTitle);
    session_ = std::make_unique<Session>(box_.get());
    session_->eventPump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    InstallBackgroundWork(*session_);
    // Grow and shrink build the new document on a worker too.
    box_->runWork = [s = session_.get()](const std::function<void()>& work) {
        RunInBackground(*s, [&work](ProgressSink&) { work(); });
    };
    // Undoing a conversion gives back what the window knew of the document before it:
    // its encoding (the source choice) and its font and size.
    Session* s = session_.get();
    history_->captureState = [s] {
        const std::optional<Encoding> source = s->choices.source();
        return QVariant(QVariantList{source ? EncodingCode(*source) : QString(), s->doc.fontBox(), s->doc.sizeBox()});
    };
    history_->restoreState = [s](const QVariant& v) {
        const QVariantList l = v.toList();
        if (l.size() != 3) return;
        s->choices.setSource(EncodingByCode(l[0].toString()));
        s->doc.setFontBox(l[1].toString());
        s->doc.setSizeBox(l[2].toString());
    };
}

void MainWindow::buildPanels() {
    conversion_ = new ConversionPanel(*session_, layout_, this);
    Add(layout_, conversion_, place::kConversionPanel);
    extension_ = new ExtensionPanel(*session_, layout_, this);
    Add(layout_, extension_, place::kExtensionPanel);
    connect(conversion_, &ConversionPanel::continueClicked, this, &MainWindow::ConvertCommand);
    connect(conversion_, &ConversionPanel::closeClicked, this, [this] { showConversionPanel(false); });
    connect(editorClose_, &Picture::clicked, this, [this] { showConversionPanel(false); });
    auto closeHover = [this] {
        conversion_->closeIcon()->setHovered(true);
        editorClose_->setHovered(true);
        for (SidebarRow* r : rows_) {
            r->setHighlighted(false);
            r->caption()->setColor(Qt::black);
        }
    };
    auto closeUnhover = [this] {
        conversion_->closeIcon()->setHovered(false);
        editorClose_->setHovered(false);
    };
    connect(conversion_, &ConversionPanel::closeHovered, this, closeHover);
    connect(editorClose_, &Picture::entered, this, closeHover);
    connect(editorClose_, &Picture::left, this, closeUnhover);
    connect(conversion_, &ConversionPanel::closeLeft, this, closeUnhover);
    connect(conversion_, &ConversionPanel::continueHovered, this, closeUnhover);
    connect(extension_, &ExtensionPanel::runClicked, this, &MainWindow::RunExtensionConversion);
    findPanel_ = new FindPanel(*session_, editorArea_);
    connect(findPanel_, &FindPanel::findNext, this, [this] { findStep(false); });
    connect(findPanel_, &FindPanel::findPrevious, this, [this] { findStep(true); });
    connect(findPanel_, &FindPanel::replaceOne, this, &MainWindow::replaceFound);
    connect(findPanel_, &FindPanel::replaceAllRequested, this, &MainWindow::replaceAllFound);
    connect(findPanel_, &FindPanel::closeRequested, this, &MainWindow::closeFind);
}

void MainWindow::buildFoot() {
    status_ = ShowingCaption(this, "statusLine", Bgr(0x800000));
    status_->setMinimumPixelSize(10);
    Add(layout_, status_, place::kStatusLine);
    strip_ = new ProgressStrip(*session_, this);
    Add(layout_, strip_, place::kProgressStrip);
    // The caret's line and column, the number of characters and the document's
    // encoding, at the right end of the foot; brought up to date once events settle.
    position_ = ShowingCaption(this, "positionLine", Bgr(0x683A1F));
    position_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    position_->setMinimumPixelSize(10);
    // In the layout for its scale; its place is set with the status line's (layoutFoot).
    Add(layout_, position_, place::kStatusLine);
    positionTimer_.setSingleShot(true);
    positionTimer_.setInterval(60);
    connect(&positionTimer_, &QTimer::timeout, this, &MainWindow::updatePosition);
    auto later = [this] { positionTimer_.start(); };
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, later);
    connect(editor_, &QPlainTextEdit::textChanged, this, later);
    connect(&session_->choices, &ConversionChoices::sourceChanged, this, later);
}

void MainWindow::updatePosition() {
    const Session& s = *session_;
    const QTextCursor c = editor_->textCursor();
    const QTextDocument* doc = editor_->document();
    const int characters = std::max(0, doc->characterCount() - doc->blockCount());
    QString text = s.status.text(line::kLineColumn).arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1) +
                   QStringLiteral("  ") + s.status.text(line::kCharacterCount).arg(characters);
    if (const std::optional<Encoding> e = s.choices.source())
        text += QStringLiteral("  ") + s.status.text(EncodingDisplayLine(*e)).trimmed();
    if (position_->text() == text) return;
    position_->setText(text);
    layoutFoot();
}

void MainWindow::installEditing() {
    // The context menu, the clipboard, the font bar's behaviour and undo.
    host_.window = this;
    host_.editorArea = editorArea_;
    host_.editor = editor_;
    host_.box = box_.get();
    host_.session = session_.get();
    host_.fontBox = fontBox_;
    host_.sizeBox = sizeBox_;
    host_.growButton = grow_;
    host_.shrinkButton = shrink_;
    host_.history = history_;
    host_.dropFiles = [this](const QMimeData* md) { return openDropped(md); };
    host_.runCommand = [this](const std::function<void()>& work) { return runBusy(work); };
    InstallEditing(host_);
}

void MainWindow::bindSession() {
    Session& s = *session_;
    connect(&s.status, &StatusLine::changed, status_, [this](const QString& t) {
        status_->setText(t);
        status_->setToolTip(t.trimmed());
    });
    connect(&s.progress, &ProgressState::changed, this, &MainWindow::layoutFoot);
    // The status line's count of what did not convert opens the list of it; any other
    // message lets presses through to the window's background (which moves it).
    connect(&s.status, &StatusLine::changed, status_, [this] {
        const bool count = session_->status.messageLine() == line::kUnconverted && !session_->doc.lastReport.isEmpty();
        status_->setAttribute(Qt::WA_TransparentForMouseEvents, !count);
        if (count) status_->setCursor(Qt::PointingHandCursor);
        else status_->unsetCursor();
    });
    connect(status_, &CaptionLabel::clicked, this, [this] {
        if (!session_->doc.lastReport.isEmpty() && session_->status.messageLine() == line::kUnconverted)
            showUnconvertedList();
    });
    status_->setText(s.status.shown());
}

// --- layout ------------------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent*) {
    if (!isMinimized()) ApplyLayout();
}

void MainWindow::ApplyLayout() {
    // Repainting waits until every control has its place.
    setUpdatesEnabled(false);
    const double wr = width() / double(kDesignWidth), hr = height() / double(kDesignHeight);
    const double scale = std::min(wr, hr);
    layout_.apply(wr, hr);
    // Combo boxes keep the height their font gives them: they sit on their anchors,
    // and their text grows with the window.
    QComboBox* sourceList = conversion_->otherList(ConversionPanel::Side::Source);
    QComboBox* targetList = conversion_->otherList(ConversionPanel::Side::Target);
    for (QComboBox* b : {fontBox_, sizeBox_, conversion_->dedrisBox(), sourceList, targetList}) {
        b->setFont(BoxFont(scale));
        b->resize(b->width(), b->sizeHint().height());
    }
    const QRect fa = LayoutRecord::Scaled(FontAnchor(), wr, hr);
    const QRect sa = LayoutRecord::Scaled(SizeAnchor(), wr, hr);
    const int comboTop = fa.top() + (fa.height() - fontBox_->height()) / 2;
    fontBox_->move(fa.left(), comboTop);
    sizeBox_->move(sa.left(), comboTop);
    const QRect da = LayoutRecord::Scaled(ConversionPanel::DedrisAnchor(), wr, hr);
    QComboBox* dedris = conversion_->dedrisBox();
    dedris->move(da.left(), da.top() + (da.height() - dedris->height()) / 2);
    for (auto side : {ConversionPanel::Side::Source, ConversionPanel::Side::Target}) {
        QComboBox* list = side == ConversionPanel::Side::Source ? sourceList : targetList;
        const QRect la = LayoutRecord::Scaled(ConversionPanel::OtherListAnchor(side), wr, hr);
        list->move(la.left(), la.top() + (la.height() - list->height()) / 2);
    }
    if (auto* menu = qobject_cast<ContextMenu*>(host_.contextMenu)) menu->setScale(scale);
    LayoutContextMenu(host_);
    // Caption buttons packed from the right by the close button's width.
    Picture* close = captionButtons_[2];
    captionButtons_[1]->setGeometry(close->x() - close->width(), captionButtons_[1]->y(), close->width(), close->height());
    captionButtons_[0]->setGeometry(captionButtons_[1]->x() - close->width(), captionButtons_[0]->y(), close->width(),
                                    close->height());
    menuButton_->setGeometry(captionButtons_[0]->x() - close->width() - close->width() / 3, captionButtons_[0]->y(),
                             close->width(), close->height());
    placeEditorCloseIcon();
    placeFindPanel();
    layoutFoot();
    setUpdatesEnabled(true);
    update();
}

void MainWindow::placeEditorCloseIcon() {
    // The panel's second close icon sits at the editor's top right, clear of its
    // scroll bar.
    const QRect ed = editor_->geometry();
    const int bar = editor_->verticalScrollBar()->sizeHint().width();
    const int gap = std::max(2, editorClose_->width() / 4);
    editorClose_->move(ed.right() + 1 - bar - gap - editorClose_->width(), editorClose_->y());
}

void MainWindow::layoutFoot() {
    // The status line runs across the foot; while the progress strip shows, it ends
    // where the strip begins.
    const double wr = width() / double(kDesignWidth), hr = height() / double(kDesignHeight);
    QRect r = LayoutRecord::Scaled(place::kStatusLine.rect(), wr, hr);
    if (session_->progress.visible()) {
        r.setRight(strip_->x() - 4);
        position_->hide();
    } else {
        // The caret's place takes the room its text needs at the right, at most a third.
        // (at the window's scale, as the caption draws it)
        QFont f = position_->captionFont();
        if (f.pixelSize() > 0) f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * std::min(wr, hr)))));
        const QFontMetrics m(f);
        const int want = std::min(r.width() / 3, m.horizontalAdvance(position_->text()) + 16);
        position_->setGeometry(r.right() - want + 1, r.top(), want, r.height());
        position_->show();
        r.setRight(r.right() - want - 8);
    }
    if (status_->geometry() != r) status_->setGeometry(r);
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double wr = width() / double(kDesignWidth), hr = height() / double(kDesignHeight);
    p.fillRect(rect(), Bgr(0xF8F8F8));
    // A soft band behind the title and a rule under the font bar.
    QLinearGradient band(0, 0, 0, Px(1290) * hr);
    band.setColorAt(0, QColor(0xEE, 0xF4, 0xFB));
    band.setColorAt(1, QColor(0xF8, 0xF8, 0xF8));
    p.fillRect(QRectF(0, 0, width(), Px(1290) * hr), band);
    p.setPen(QPen(QColor(0xE6, 0xD9, 0xC8), 1));
    p.drawLine(QPointF(Px(210) * wr, Px(1905) * hr), QPointF(Px(2835) * wr, Px(1905) * hr));
    // The frame of the editor area.
    const QRectF ea = QRectF(editorArea_->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5);
    p.setPen(QPen(QColor(0xC9, 0xD6, 0xE3), 1));
    p.drawRect(ea);
    // The window's border.
    p.setPen(QPen(Bgr(0xE1BA8E), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// --- hover -------------------------------------------------------------------------

void MainWindow::HoverSidebarCommand(Command c) {
    for (int i = 0; i < rows_.size(); ++i) {
        const bool on = i == int(c);
        rows_[i]->setHighlighted(on);
        rows_[i]->caption()->setColor(on ? kHotCaption : QColor(Qt::black));
    }
    commandHighlighted_ = true;
}

void MainWindow::ClearHoverEffects() {
    // Every highlight goes when the pointer leaves what it marks.
    if (commandHighlighted_) {
        for (SidebarRow* r : rows_) {
            r->setHighlighted(false);
            r->caption()->setColor(Qt::black);
        }
        commandHighlighted_ = false;
    }
    for (Picture* b : captionButtons_) b->setHovered(false);
}

// --- language ----------------------------------------------------------------------

void MainWindow::selectLanguage(int index) {
    language_ = index;
    for (int i = 0; i < languages_.size(); ++i) languages_[i]->setChecked(i == index);
    if (index == 0) ApplyTibetanInterface();
    else if (index == 1) ApplyChineseInterface();
    else return;
    if (confirm_) confirm_->ApplyDialogCaptions();
}

void MainWindow::ApplyTibetanInterface() {
    UseQtTranslations(Language::Tibetan);
    session_->status.setLanguage(Language::Tibetan);
    // The selector's first captions are always Tibetan: set from the Tibetan table.
    const QFont tib = InterfaceFont(Language::Tibetan, kTibetanCaptionPoints);
    for (int i = 0; i < 2; ++i) {
        languages_[i]->caption()->setCaptionFont(tib);
        languages_[i]->caption()->setText(session_->status.text(line::kTibetanOption + i));
    }
    retranslate();
}

void MainWindow::ApplyChineseInterface() {
    UseQtTranslations(Language::Chinese);
    session_->status.setLanguage(Language::Chinese);
    retranslate();
}

void MainWindow::retranslate() {
    const Language lang = session_->status.language();
    const bool tibetan = lang == Language::Tibetan;
    const Session& s = *session_;
    const QFont f = InterfaceFont(lang, tibetan ? kTibetanCaptionPoints : kChineseCaptionPoints);
    for (int i = 0; i < kCommandCount; ++i) {
        rows_[i]->caption()->setCaptionFont(f);
        rows_[i]->caption()->setText(s.status.text(kCommands[i].line));
        rows_[i]->setAccessibleName(s.status.text(kCommands[i].line));
        rows_[i]->setToolTip(Tip(s.status.text(kCommands[i].line), kCommands[i].keys));
    }
    const QFont bar = InterfaceFont(lang, tibetan ? 13 : 11);
    fontCaption_->setCaptionFont(bar);
    fontCaption_->setText(s.status.text(line::kFontCaption));
    sizeCaption_->setCaptionFont(bar);
    sizeCaption_->setText(s.status.text(line::kSizeCaption));
    status_->setCaptionFont(InterfaceFont(lang, tibetan ? 13 : 11));
    position_->setCaptionFont(InterfaceFont(lang, tibetan ? 13 : 11));
    updatePosition();
    status_->setText(s.status.shown());
    subtitle_->setCaptionFont(InterfaceFont(lang, tibetan ? 13 : 10.5));
    subtitle_->setText(s.status.text(line::kSubtitle));
    // File names are mostly Latin or Chinese: the Chinese interface's face suits them.
    documentCaption_->setCaptionFont(InterfaceFont(Language::Chinese, 11));
    for (int i = 0; i < 3; ++i) captionButtons_[i]->setAccessibleName(s.status.text(kCaptionLines[i]));
    if (isMaximized()) captionButtons_[1]->setAccessibleName(s.status.text(line::kRestore));
    for (int i = 0; i < 2; ++i) {
        languages_[i]->setAccessibleName(s.status.text(line::kTibetanOption + i));
        fixedCaptions_[i]->setAccessibleName(s.status.text(line::kTibetanOption + i));
    }
    editorClose_->setAccessibleName(s.status.text(line::kClose));
    conversion_->retranslate();
    extension_->retranslate();
    findPanel_->retranslate();
    RetranslateEditing(host_);
    // Every control drawn as a picture says what it does when the pointer rests on it.
    for (int i = 0; i < 3; ++i) captionButtons_[i]->setToolTip(captionButtons_[i]->accessibleName());
    editorClose_->setToolTip(Tip(s.status.text(line::kClose), "Esc"));
    conversion_->closeIcon()->setToolTip(Tip(s.status.text(line::kClose), "Esc"));
    grow_->setToolTip(s.status.text(line::kGrow));
    menuButton_->setAccessibleName(s.status.text(line::kMenu));
    menuButton_->setToolTip(Tip(s.status.text(line::kMenu), "F10"));
    shrink_->setToolTip(s.status.text(line::kShrink));
    updateTitle();
}

void MainWindow::updateTitle() {
    // "name.rtf* — Varnel": the document's name, a mark for unsaved changes.
    const bool modified = isModified();
    QString title = QStringLiteral("Varnel");
    if (!documentPath_.isEmpty() || modified) {
        const QString name =
            documentPath_.isEmpty() ? session_->status.text(line::kUntitled) : QFileInfo(documentPath_).fileName();
        title = name + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" — Varnel");
    }
    if (windowTitle() != title) setWindowTitle(title);
    // The caption repeats it once there is a document; before, the title picture says
    // all there is.
    documentCaption_->setText(title == u"Varnel" ? QString() : title);
}

}  // namespace varnel::ui
