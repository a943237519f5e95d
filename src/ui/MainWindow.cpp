#include "MainWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QSvgRenderer>
#include <QWindow>

namespace varnel::ui {

namespace {

// Sidebar rows: top (twips), icon, caption line.
struct CommandPlace {
    int top;
    const char* icon;
    int line;
};
constexpr CommandPlace kCommands[kCommandCount] = {
    {1980, "open", 1},  {2670, "save", 2},      {3390, "convert", 3}, {4080, "extension", 69},
    {4770, "sort", 4},  {5460, "download", 54}, {6150, "help", 6},    {6840, "exit", 7}};

QString Res(const QString& name) { return QStringLiteral(":/ui/") + name + QStringLiteral(".svg"); }

// The sidebar's pointer: our own hand, drawn from its picture at the screen's scale.
QCursor SidebarCursor() {
    static QCursor cursor = [] {
        const qreal dpr = qApp->devicePixelRatio();
        QPixmap pm(QSize(32, 32) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(Res(QStringLiteral("pointer"))).render(&p, QRectF(0, 0, 32, 32));
        p.end();
        return QCursor(pm, 9, 1);
    }();
    return cursor;
}

const QColor kHotCaption = Bgr(0x0080FF);

}  // namespace

// --- SidebarRow --------------------------------------------------------------------

SidebarRow::SidebarRow(const QString& icon, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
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
    if (!highlighted_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xFF, 0xF6, 0xEA));
    g.setColorAt(1, QColor(0xFF, 0xE9, 0xCC));
    QPainterPath path;
    path.addRoundedRect(r, r.height() / 5, r.height() / 5);
    p.fillPath(path, g);
    p.setPen(QPen(QColor(0xF2, 0xB8, 0x72), 1));
    p.drawPath(path);
}

void SidebarRow::enterEvent(QEnterEvent* e) {
    Q_EMIT entered();
    QWidget::enterEvent(e);
}

void SidebarRow::mousePressEvent(QMouseEvent* e) { e->accept(); }

void SidebarRow::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
}

// --- MainWindow: construction ---------------------------------------------------------

MainWindow::MainWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("Varnel3.0"));
    setObjectName(QStringLiteral("mainWindow"));
    setMouseTracking(true);
    build();
    bindSession();
    // Start-up, in order: the font and size lists (the editing part fills them when it
    // installs), the layout record, the font list's width, Tibetan, navy text. The
    // clipboard is left alone: it may hold what the user copied elsewhere.
    fontBox_->view()->setMinimumWidth(200);
    selectLanguage(0);
    box_->setSelColor(kNavy);
    editor_->setFocus();
    resize(kDesignWidth, kDesignHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - QPoint(kDesignWidth / 2, kDesignHeight / 2));
    }
}

MainWindow::~MainWindow() {
    // The editor's document goes with the widgets; the box must not outlive it.
    // The widgets hold the Session and the editor's document; they go before them.
    if (box_) box_->onChange = nullptr;
    delete confirm_;
    const auto kids = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : kids) delete w;
    editor_ = nullptr;
}

void MainWindow::build() {
    // Title area: logo, the title and its shadow (both keep their size), the subtitle.
    auto* logo = new Picture(Res(QStringLiteral("logo")), this);
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout_.add(logo, 60, 90, 1500, 1170);
    auto* shadow = new Picture(Res(QStringLiteral("title-shadow")), this);
    shadow->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout_.add(shadow, 1620, 240, 3315, 915, LayoutRecord::KeepSize);
    auto* title = new Picture(Res(QStringLiteral("title")), this);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout_.add(title, 1590, 270, 3315, 915, LayoutRecord::KeepSize);
    titles_ = {title, shadow};
    auto* subtitle = new Picture(Res(QStringLiteral("subtitle")), this);
    subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout_.add(subtitle, 5340, 720, 3180, 525);

    // Caption buttons: minimise, maximise/restore, close.
    const QString names[3] = {QStringLiteral("minimise"), QStringLiteral("maximise"), QStringLiteral("close")};
    const int lefts[3] = {10920, 11250, 11520};
    const int tops[3] = {150, 150, 120};
    for (int i = 0; i < 3; ++i) {
        auto* b = new Picture(Res(names[i]), this, Res(names[i] + QStringLiteral("-hover")));
        b->setCursor(Qt::PointingHandCursor);
        layout_.add(b, lefts[i], tops[i], 315, 315);
        connect(b, &Picture::entered, this, [this, i] { HoverCaptionButton(i); });
        connect(b, &Picture::clicked, this, [this, i] { CaptionButtonCommand(i); });
        captionButtons_.append(b);
    }

    // Language selector: an option with its first (Tibetan) caption, then the fixed
    // Chinese caption.
    for (int i = 0; i < 2; ++i) {
        auto* o = new OptionControl(OptionControl::Radio, this);
        o->setCaptionToggles(true);
        o->setIndicatorWidth(int(Px(255)));
        layout_.add(o, 10080, 450 + 300 * i, 1035, 300);
        connect(o, &OptionControl::toggledByUser, this, [this, i](bool on) {
            if (on) selectLanguage(i);
            else selectLanguage(-1);
        });
        languages_.append(o);
        auto* fixed = new CaptionLabel(this);
        fixed->setText(i == 0 ? QStringLiteral("藏文") : QStringLiteral("中文"));
        QFont arial = InterfaceFont(QStringLiteral("zhongwen"), 11.25);
        fixed->setCaptionFont(arial);
        fixed->setColor(Bgr(0xC00000));
        fixed->setCursor(Qt::PointingHandCursor);
        layout_.add(fixed, 11115, 450 + 300 * i, 525, 300);
        connect(fixed, &CaptionLabel::clicked, this, [this, i] { selectLanguage(i); });
        fixedCaptions_.append(fixed);
    }

    // Font bar.
    fontCaption_ = new CaptionLabel(this);
    fontCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout_.add(fontCaption_, 4830, 1500, 1215, 375);
    fontBox_ = new QComboBox(this);
    fontBox_->setEditable(true);
    fontBox_->setObjectName(QStringLiteral("fontBox"));
    QFont barFont = InterfaceFont(QStringLiteral("zhongwen"), 9);
    fontBox_->setFont(barFont);
    layout_.add(fontBox_, 6120, 1530, 2055, 315, LayoutRecord::FixedHeight);
    sizeCaption_ = new CaptionLabel(this);
    sizeCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout_.add(sizeCaption_, 7980, 1500, 1005, 375);
    sizeBox_ = new QComboBox(this);
    sizeBox_->setEditable(true);
    sizeBox_->setObjectName(QStringLiteral("sizeBox"));
    sizeBox_->setFont(barFont);
    layout_.add(sizeBox_, 9030, 1530, 1095, 315, LayoutRecord::FixedHeight);
    auto* shrink = new IconButton(Res(QStringLiteral("shrink")), this);
    layout_.add(shrink, 10620, 1500, 360, 360);
    auto* grow = new IconButton(Res(QStringLiteral("grow")), this);
    layout_.add(grow, 11070, 1500, 360, 360);

    // Sidebar.
    for (int i = 0; i < kCommandCount; ++i) {
        auto* row = new SidebarRow(Res(QStringLiteral("cmd-") + QLatin1String(kCommands[i].icon)), this);
        layout_.add(row, 195, kCommands[i].top - 15, 2625, 525);
        layout_.add(row->caption(), 765, 30, 1845, 465);
        layout_.add(row->icon(), 30, 15, 495, 495);
        const Command c = Command(i);
        connect(row, &SidebarRow::entered, this, [this, c] { HoverSidebarCommand(c); });
        connect(row, &SidebarRow::clicked, this, [this, c] { RunSidebarCommand(c); });
        rows_.append(row);
    }

    // Editor area and the editor.
    editorArea_ = new QWidget(this);
    editorArea_->setObjectName(QStringLiteral("editorArea"));
    editorArea_->setAutoFillBackground(true);
    QPalette ap = editorArea_->palette();
    ap.setColor(QPalette::Window, Qt::white);
    editorArea_->setPalette(ap);
    layout_.add(editorArea_, 3120, 1920, 8655, 6075);
    editor_ = new QTextEdit(editorArea_);
    editor_->setObjectName(QStringLiteral("editor"));
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setAcceptRichText(true);
    QFont start(kHimalayaFont);
    start.setPointSizeF(24);
    editor_->setFont(start);
    layout_.add(editor_, 150, 90, 8475, 5985);
    editorClose_ = new Picture(Res(QStringLiteral("panel-close")), editorArea_, Res(QStringLiteral("panel-close-hover")));
    editorClose_->setCursor(Qt::PointingHandCursor);
    layout_.add(editorClose_, 8190, 90, 240, 240);
    editorClose_->hide();

    box_ = std::make_unique<RichTextBox>(editor_->document());
    QTextEdit* ed = editor_;
    box_->bindCursor([ed] { return ed->textCursor(); }, [ed](const QTextCursor& c) { ed->setTextCursor(c); });
    box_->onMousePointer = [ed](int pointer) {
        if (pointer == 11) ed->viewport()->setCursor(Qt::WaitCursor);
        else ed->viewport()->setCursor(Qt::IBeamCursor);
    };
    session_ = std::make_unique<Session>(box_.get());
    session_->eventPump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };

    // Panels over the editor.
    conversion_ = new ConversionPanel(*session_, layout_, this);
    layout_.add(conversion_, 3990, 2340, 7035, 5115);
    extension_ = new ExtensionPanel(*session_, layout_, this);
    layout_.add(extension_, 2880, 3930, 5745, 2805);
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
    connect(conversion_, &ConversionPanel::closeHovered, this, closeHover);
    connect(editorClose_, &Picture::entered, this, closeHover);
    connect(conversion_, &ConversionPanel::continueHovered, this, [this] {
        conversion_->closeIcon()->setHovered(false);
        editorClose_->setHovered(false);
    });
    connect(extension_, &ExtensionPanel::runClicked, this, &MainWindow::RunExtensionConversion);

    // Status line and progress strip.
    status_ = new CaptionLabel(this);
    status_->setObjectName(QStringLiteral("statusLine"));
    status_->setColor(Bgr(0x800000));
    status_->setMinimumPixelSize(10);
    layout_.add(status_, 210, 8190, 3885, 345);
    strip_ = new ProgressStrip(*session_, this);
    layout_.add(strip_, 4470, 8250, 5805, 210);

    // The editing part: context menu, clipboard, font bar behaviour.
    host_.window = this;
    host_.editorArea = editorArea_;
    host_.editor = editor_;
    host_.box = box_.get();
    host_.session = session_.get();
    host_.fontBox = fontBox_;
    host_.sizeBox = sizeBox_;
    host_.growButton = grow;
    host_.shrinkButton = shrink;
    InstallEditing(host_);

    // A window menu for the frameless window (Alt+Space).
    auto* menuKey = new QShortcut(QKeySequence(QStringLiteral("Alt+Space")), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        QMenu menu(this);
        menu.addAction(QStringLiteral("—"), this, [this] { CaptionButtonCommand(0); });
        menu.addAction(QStringLiteral("□"), this, [this] { CaptionButtonCommand(1); });
        menu.addAction(QStringLiteral("×"), this, [this] { CaptionButtonCommand(2); });
        menu.exec(mapToGlobal(QPoint(8, 8)));
    });
}

void MainWindow::bindSession() {
    Session& s = *session_;
    connect(&s, &Session::statusChanged, status_, &CaptionLabel::setText);
    status_->setText(s.statusText());
}

// --- layout ------------------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent*) {
    if (!isMinimized()) ApplyLayout();
}

void MainWindow::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange) {
        const QString name = isMaximized() ? QStringLiteral("restore") : QStringLiteral("maximise");
        captionButtons_[1]->setResource(Res(name), Res(name + QStringLiteral("-hover")));
    }
    QWidget::changeEvent(e);
}

void MainWindow::ApplyLayout() {
    // Repainting waits until every control has its place.
    setUpdatesEnabled(false);
    const double wr = width() / double(kDesignWidth), hr = height() / double(kDesignHeight);
    layout_.apply(wr, hr);
    // Combo boxes keep the height the toolkit gives them: they sit on their anchors.
    const QRect fa = LayoutRecord::Scaled(FontAnchor(), wr, hr);
    const QRect sa = LayoutRecord::Scaled(SizeAnchor(), wr, hr);
    const int comboTop = fa.top() + (fa.height() - fontBox_->height()) / 2;
    fontBox_->move(fa.left(), comboTop);
    sizeBox_->move(sa.left(), comboTop);
    const QRect da = LayoutRecord::Scaled(ConversionPanel::DedrisAnchor(), wr, hr);
    conversion_->dedrisBox()->move(da.left(), da.top() - Px(30) * hr);
    LayoutContextMenu(host_);
    // Caption buttons packed from the right by the close button's width.
    Picture* close = captionButtons_[2];
    captionButtons_[1]->move(close->x() - close->width(), captionButtons_[1]->y());
    captionButtons_[0]->move(captionButtons_[1]->x() - close->width(), captionButtons_[0]->y());
    setUpdatesEnabled(true);
    update();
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

// --- moving and caption buttons --------------------------------------------------------

void MainWindow::mousePressEvent(QMouseEvent* e) {
    BeginWindowMove(e->globalPosition().toPoint());
    e->accept();
}

void MainWindow::BeginWindowMove(const QPoint& globalPos) {
    if (isMaximized()) return;
    QWindow* w = windowHandle();
    if (w && w->startSystemMove()) return;
    // No window manager to hand the move to: follow the pointer ourselves.
    dragging_ = true;
    dragOffset_ = globalPos - frameGeometry().topLeft();
}

void MainWindow::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ && (e->buttons() != Qt::NoButton)) {
        move(e->globalPosition().toPoint() - dragOffset_);
        return;
    }
    QWidget* under = childAt(e->position().toPoint());
    if (!under || under->testAttribute(Qt::WA_TransparentForMouseEvents)) ClearHoverEffects();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* e) {
    dragging_ = false;
    e->accept();
}

void MainWindow::HoverCaptionButton(int index) {
    for (int i = 0; i < captionButtons_.size(); ++i) captionButtons_[i]->setHovered(i == index);
}

void MainWindow::CaptionButtonCommand(int index) {
    switch (index) {
    case 0:
        showMinimized();
        break;
    case 1:
        if (isMaximized()) showNormal();
        else showMaximized();
        break;
    case 2:
        close();
        break;
    default:
        break;
    }
}

void MainWindow::CloseOtherWindows() {
    // Most recently opened first; only the confirmation exists besides this window.
    if (confirm_) confirm_->close();
    const auto tops = QApplication::topLevelWidgets();
    for (auto it = tops.crbegin(); it != tops.crend(); ++it)
        if (*it != this && (*it)->isVisible()) (*it)->close();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (session_->busy) {
        // The running conversion ends first; the window closes right after it.
        closePending_ = true;
        refuseWhileBusy();
        e->ignore();
        return;
    }
    CloseOtherWindows();
    e->accept();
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
    if (commandHighlighted_) {
        for (SidebarRow* r : rows_) r->setHighlighted(false);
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
    session_->setInterfaceLanguage(QStringLiteral("zangwen"));
    // The selector's first captions are always Tibetan: set from the Tibetan table.
    const QFont tib = InterfaceFont(QStringLiteral("zangwen"), 14);
    for (int i = 0; i < 2; ++i) {
        languages_[i]->caption()->setCaptionFont(tib);
        languages_[i]->caption()->setText(session_->InterfaceText(8 + i));
    }
    retranslate();
}

void MainWindow::ApplyChineseInterface() {
    session_->setInterfaceLanguage(QStringLiteral("zhongwen"));
    retranslate();
}

void MainWindow::retranslate() {
    const QString lang = session_->interfaceLanguage();
    const bool tibetan = lang == u"zangwen";
    const QFont f = InterfaceFont(lang, tibetan ? 15 : 12);
    for (int i = 0; i < kCommandCount; ++i) {
        rows_[i]->caption()->setCaptionFont(f);
        rows_[i]->caption()->setText(session_->InterfaceText(kCommands[i].line));
    }
    const QFont bar = InterfaceFont(lang, tibetan ? 13 : 11);
    fontCaption_->setCaptionFont(bar);
    fontCaption_->setText(session_->InterfaceText(26));
    sizeCaption_->setCaptionFont(bar);
    sizeCaption_->setText(session_->InterfaceText(27));
    status_->setCaptionFont(InterfaceFont(lang, tibetan ? 13 : 11));
    status_->setText(session_->statusText());
    conversion_->retranslate();
    extension_->retranslate();
    RetranslateEditing(host_);
}

}  // namespace varnel::ui
