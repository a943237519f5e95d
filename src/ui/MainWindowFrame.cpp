// The main window as a frameless desktop window: moving by its own background,
// resizing from its edges, the caption buttons and the window menu, the keyboard
// shortcuts, closing (with the unsaved-changes question), drops, and the settings kept
// between runs.
#include <cmath>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QShortcut>
#include <QWindow>

#include "EditingCommands.h"
#include "MainWindow.h"
#include "documents/DialogState.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

namespace {

// The settings name an encoding by its code ("BZD"); older settings by its number.
std::optional<Encoding> StoredEncoding(const QVariant& v) {
    // Two stored forms are read. A value that names an encoding code is taken as that encoding.
    // Otherwise an integer in the range 0 to kEncodingCount minus 1 is taken as an index. An
    // invalid variant, a negative or too large number, or text that is neither gives no encoding.
    if (!v.isValid()) return std::nullopt;
    if (const auto byCode = EncodingByCode(v.toString())) return byCode;
    bool number = false;
    const int i = v.toInt(&number);
    if (number && i >= 0 && i < kEncodingCount) return EncodingByIndex(i);
    return std::nullopt;
}

// When there is no encoding, an empty string is written rather than an invalid variant, so the key
// stays in the settings.
QVariant StoredValue(std::optional<Encoding> e) { return e ? QVariant(EncodingCode(*e)) : QVariant(QString()); }
// Width of the band along the window's edges that resizes it, in pixels.
constexpr int kEdgeBand = 6;

// This is called only with at least one edge set. The top-left and bottom-right corners take the
// forward diagonal, and the other two corners the backward one. A lone left or right edge is
// horizontal, and everything else, meaning top or bottom alone, is vertical.
Qt::CursorShape EdgeCursor(Qt::Edges e) {
    if (e == (Qt::TopEdge | Qt::LeftEdge) || e == (Qt::BottomEdge | Qt::RightEdge)) return Qt::SizeFDiagCursor;
    if (e == (Qt::TopEdge | Qt::RightEdge) || e == (Qt::BottomEdge | Qt::LeftEdge)) return Qt::SizeBDiagCursor;
    if (e & (Qt::LeftEdge | Qt::RightEdge)) return Qt::SizeHorCursor;
    return Qt::SizeVerCursor;
}

// True as soon as one URL is a local file. Null data or data without URLs is false, so drags of
// text or remote links are not accepted.
bool HasLocalFile(const QMimeData* md) {
    if (!md || !md->hasUrls()) return false;
    for (const QUrl& u : md->urls())
        if (u.isLocalFile()) return true;
    return false;
}
}  // namespace

// --- moving and resizing --------------------------------------------------------------

Qt::Edges MainWindow::edgesAt(const QPoint& p) const {
    // A maximised or full-screen window has no resize band. In local coordinates, with a width of
    // 800 and the 6-pixel band, x = 5 gives the left edge and x = 794 or more gives the right. A
    // point near a corner gets both of its edges.
    Qt::Edges e;
    if (isMaximized() || isFullScreen()) return e;
    if (p.x() < kEdgeBand) e |= Qt::LeftEdge;
    if (p.x() >= width() - kEdgeBand) e |= Qt::RightEdge;
    if (p.y() < kEdgeBand) e |= Qt::TopEdge;
    if (p.y() >= height() - kEdgeBand) e |= Qt::BottomEdge;
    return e;
}

void MainWindow::mousePressEvent(QMouseEvent* e) {
    e->accept();
    // Only a left press on the window's own background moves or resizes it; a press
    // that a control passed on (the editor's right button among them) does nothing.
    if (e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    // A child that lets mouse events through counts as the window's background, as no child at all
    // does.
    QWidget* under = childAt(pos);
    if (under && !under->testAttribute(Qt::WA_TransparentForMouseEvents)) return;
    // Any open context menu closes before a move or resize begins.
    if (QWidget* m = host_.contextMenu) m->hide();
    const Qt::Edges edges = edgesAt(pos);
    if (edges) {
        // When the window system takes the resize, nothing else is kept. Otherwise the starting
        // geometry and global pointer position are stored for mouseMoveEvent to measure from.
        if (windowHandle() && windowHandle()->startSystemResize(edges)) return;
        resizing_ = edges;
        resizeStart_ = geometry();
        resizeFrom_ = e->globalPosition().toPoint();
        return;
    }
    // A press on the background that is not on an edge moves the window.
    BeginWindowMove(e->globalPosition().toPoint());
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    const QPoint pos = e->position().toPoint();
    QWidget* under = childAt(pos);
    // A left double-click on the background, away from the edges, does what the maximise caption
    // button does: maximise or restore.
    if (e->button() == Qt::LeftButton && (!under || under->testAttribute(Qt::WA_TransparentForMouseEvents)) &&
        !edgesAt(pos))
        CaptionButtonCommand(1);
}

void MainWindow::BeginWindowMove(const QPoint& globalPos) {
    // A maximised window is not moved.
    if (isMaximized()) return;
    QWindow* w = windowHandle();
    if (w && w->startSystemMove()) return;
    // No window manager to hand the move to: follow the pointer ourselves.
    dragging_ = true;
    // The offset is taken from the frame's top-left, so mouseMoveEvent keeps the pointer on the
    // same spot of the window.
    dragOffset_ = globalPos - frameGeometry().topLeft();
}

void MainWindow::mouseMoveEvent(QMouseEvent* e) {
    const QPoint global = e->globalPosition().toPoint();
    // Moving and resizing follow the pointer only while the left button is held.
    if (dragging_ && (e->buttons() & Qt::LeftButton)) {
        move(global - dragOffset_);
        return;
    }
    if (resizing_ && (e->buttons() & Qt::LeftButton)) {
        // Each step starts again from the geometry at the press, so rounding errors never add up.
        // QRect's right and bottom are inclusive, hence the plus and minus 1. Example: a minimum
        // width of 400, with left 100 and right 899. Dragging the left edge 500 pixels right would
        // put the left at 600, but it is clamped to 899 − 400 + 1 = 500, leaving exactly 400
        // pixels.
        QRect g = resizeStart_;
        const QPoint d = global - resizeFrom_;
        const QSize min = minimumSize();
        if (resizing_ & Qt::LeftEdge) g.setLeft(std::min(g.left() + d.x(), g.right() - min.width() + 1));
        if (resizing_ & Qt::RightEdge) g.setRight(std::max(g.right() + d.x(), g.left() + min.width() - 1));
        if (resizing_ & Qt::TopEdge) g.setTop(std::min(g.top() + d.y(), g.bottom() - min.height() + 1));
        if (resizing_ & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + d.y(), g.top() + min.height() - 1));
        setGeometry(g);
        return;
    }
    const QPoint pos = e->position().toPoint();
    const Qt::Edges edges = edgesAt(pos);
    // With no button held, the cursor shows which edge a press would resize.
    if (edges) setCursor(EdgeCursor(edges));
    else unsetCursor();
    QWidget* under = childAt(pos);
    // Hover highlights of the controls are cleared once the pointer is over the background.
    if (!under || under->testAttribute(Qt::WA_TransparentForMouseEvents)) ClearHoverEffects();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* e) {
    // A release ends both the manual move and the manual resize.
    dragging_ = false;
    resizing_ = {};
    e->accept();
}

// Leaving the window resets the edge cursor and every hover highlight.
void MainWindow::leaveEvent(QEvent* e) {
    unsetCursor();
    ClearHoverEffects();
    QWidget::leaveEvent(e);
}

// --- caption buttons and the window menu --------------------------------------------

void MainWindow::HoverCaptionButton(int index) {
    // Only the button at the index is hovered. An index outside the buttons, such as −1, clears
    // them all.
    for (int i = 0; i < captionButtons_.size(); ++i) captionButtons_[i]->setHovered(i == index);
}

void MainWindow::CaptionButtonCommand(int index) {
    // Index 0 minimises, 1 toggles between maximised and normal, and 2 closes. Any other index is
    // ignored.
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

void MainWindow::changeEvent(QEvent* e) {
    // The middle caption button follows the window state. When maximised, it shows the restore
    // icons and name; otherwise it shows the maximise ones. Its tooltip repeats the accessible
    // name in the interface language.
    if (e->type() == QEvent::WindowStateChange) {
        const bool max = isMaximized();
        const QString name = max ? QStringLiteral("restore") : QStringLiteral("maximise");
        captionButtons_[1]->setResource(QStringLiteral(":/ui/") + name + QStringLiteral(".svg"),
                                        QStringLiteral(":/ui/") + name + QStringLiteral("-hover.svg"));
        captionButtons_[1]->setAccessibleName(session_->status.text(max ? line::kRestore : line::kMaximise));
        captionButtons_[1]->setToolTip(captionButtons_[1]->accessibleName());
    }
    QWidget::changeEvent(e);
}

void MainWindow::installShortcuts() {
    struct Key {
        QKeySequence keys;
        std::function<void()> run;
    };
    // Each entry becomes a QShortcut owned by the window. Ctrl+S saves again without a dialog when
    // possible, while Ctrl+Shift+S always goes through the save dialog. Ctrl+Plus and Ctrl+Equal
    // both zoom in.
    const QList<Key> keys = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), [this] { RunSidebarCommand(Command::Open); }},
        {QKeySequence(Qt::CTRL | Qt::Key_S), [this] { quickSave(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { RunSidebarCommand(Command::Save); }},
        {QKeySequence(Qt::Key_F1), [this] { RunSidebarCommand(Command::Help); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomView(1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomView(1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomView(-1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_0), [this] { zoomView(0); }},
        {QKeySequence(Qt::Key_F10), [this] { showCommandMenu(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newDocument(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_R), [this] { reloadDocument(); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { showUnconvertedList(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_F), [this] { openFind(false); }},
        {QKeySequence(Qt::CTRL | Qt::Key_H), [this] { openFind(true); }},
        {QKeySequence(Qt::Key_F3), [this] { findStep(false); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { findStep(true); }},
        {QKeySequence(Qt::Key_F5), [this] { RunSidebarCommand(Command::Convert); }},
        {QKeySequence(Qt::Key_F6), [this] { RunSidebarCommand(Command::Extension); }},
        {QKeySequence(Qt::Key_F7), [this] { RunSidebarCommand(Command::Sort); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { RunSidebarCommand(Command::Exit); }},
        {QKeySequence(Qt::Key_Escape), [this] { closeTopmostPanel(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undo(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { redo(); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { redo(); }},
    };
    for (const Key& k : keys) {
        auto* s = new QShortcut(k.keys, this);
        connect(s, &QShortcut::activated, this, k.run);
    }
    // A window menu for the frameless window (Alt+Space).
    auto* menuKey = new QShortcut(QKeySequence(QStringLiteral("Alt+Space")), this);
    // The menu is built on each use, so its texts follow the current language and the maximised
    // state.
    connect(menuKey, &QShortcut::activated, this, [this] {
        QMenu menu(this);
        menu.addAction(session_->status.text(line::kMinimise), this, [this] { CaptionButtonCommand(0); });
        menu.addAction(session_->status.text(isMaximized() ? line::kRestore : line::kMaximise), this,
                       [this] { CaptionButtonCommand(1); });
        menu.addAction(session_->status.text(line::kClose), this, [this] { CaptionButtonCommand(2); });
        // exec blocks until a choice is made or the menu is dismissed. The menu appears near the
        // window's top-left corner.
        menu.exec(mapToGlobal(QPoint(8, 8)));
    });
}

void MainWindow::closeTopmostPanel() {
    // Each Escape closes one thing, in this order: the context menu, the find bar, the conversion
    // panel, then the extension panel.
    if (host_.contextMenu && host_.contextMenu->isVisible()) {
        CloseContextMenu(host_);
    } else if (findPanel_->isVisible()) {
        closeFind();
    } else if (conversion_->isVisible()) {
        showConversionPanel(false);
    } else if (extension_->isVisible()) {
        extension_->hide();
    }
}

void MainWindow::zoomView(int steps) {
    // Zero steps resets the zoom to 100%. Otherwise DocumentView::ZoomStep derives the new factor
    // from the current zoom.
    const double factor = steps == 0 ? 1.0 : DocumentView::ZoomStep(editor_->zoom(), steps);
    editor_->setZoom(factor);
    // The status line says how large the view now is.
    const int line = steps > 0 ? line::kZoomIn : steps < 0 ? line::kZoomOut : line::kZoomReset;
    // The percentage is rounded, so a zoom of 1.25 shows as "125%".
    session_->status.showText(session_->status.text(line).trimmed() + QStringLiteral(" ") +
                              QString::number(std::lround(editor_->zoom() * 100)) + u'%');
}

void MainWindow::undo() { UndoEdit(host_); }
void MainWindow::redo() { RedoEdit(host_); }

// --- closing ---------------------------------------------------------------------------

void MainWindow::CloseOtherWindows() {
    // Most recently opened first; only the confirmation exists besides this window.
    if (confirm_) confirm_->close();
    // Every visible top-level widget except this window is closed, walking the list backwards.
    const auto tops = QApplication::topLevelWidgets();
    for (auto it = tops.crbegin(); it != tops.crend(); ++it)
        if (*it != this && (*it)->isVisible()) (*it)->close();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // runBusy sees closePending_ after its work and calls close() again.
    if (session_->busy) {
        // The running conversion ends first; the window closes right after it.
        closePending_ = true;
        refuseWhileBusy();
        e->ignore();
        return;
    }
    // closeAsked_ skips the question once, after commitData has already asked it. It is cleared
    // here so that a later close asks again.
    if (!closeAsked_ && !maybeKeepChanges()) {
        e->ignore();
        return;
    }
    closeAsked_ = false;
    // Settings are written while this window's state is still intact, before the other windows
    // close.
    if (settings_) saveSettings(*settings_);
    CloseOtherWindows();
    e->accept();
}

void MainWindow::commitData(QSessionManager& manager) {
    if (isModified()) {
        // Interaction with the user is possible only while the session manager allows it.
        if (manager.allowsInteraction()) {
            const bool goOn = maybeKeepChanges();
            // The session manager is released right after the answer, so other programs can ask
            // their own questions.
            manager.release();
            if (!goOn) {
                // A cancelled question cancels the end of the session and also skips saving the
                // settings.
                manager.cancel();
                return;
            }
            // Answered: closing after the session's end does not ask again.
            closeAsked_ = true;
        } else {
            // No question may be asked: the changes stay unsaved and the desktop is
            // told so by refusing to end without the user.
            manager.cancel();
        }
    }
    // Settings are saved whenever the session goes on, or when the document had no changes.
    if (settings_) saveSettings(*settings_);
}

// --- drops -----------------------------------------------------------------------------

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    // A drag with no local file is not accepted, so the desktop shows that it cannot be dropped.
    if (HasLocalFile(e->mimeData())) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
    if (!HasLocalFile(e->mimeData())) return;
    e->acceptProposedAction();
    // openDropped opens only the first local file among the URLs.
    openDropped(e->mimeData());
}

// --- settings --------------------------------------------------------------------------

void MainWindow::restoreSettings(QSettings& s) {
    s.beginGroup(QStringLiteral("window"));
    const QByteArray geometry = s.value(QStringLiteral("geometry")).toByteArray();
    // An absent or empty geometry leaves the window where it was placed.
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const int language = s.value(QStringLiteral("language"), 0).toInt();
    s.endGroup();
    // The stored language defaults to 0, so selectLanguage always runs unless a value other than 0
    // or 1 was stored.
    if (language == 0 || language == 1) selectLanguage(language);

    s.beginGroup(QStringLiteral("view"));
    editor_->setZoom(s.value(QStringLiteral("zoom"), 1.0).toDouble());
    s.endGroup();

    s.beginGroup(QStringLiteral("files"));
    DialogState& state = SharedDialogState();
    // The path may be empty here; only the folder and name of a non-empty path are used by the
    // dialogs.
    state.remember(s.value(QStringLiteral("lastPath")).toString(), s.value(QStringLiteral("filterEntry"), 0).toInt());
    // At most kRecentCount recent files are kept, whatever the settings hold.
    recent_ = s.value(QStringLiteral("recent")).toStringList().mid(0, kRecentCount);
    s.endGroup();

    s.beginGroup(QStringLiteral("conversion"));
    const std::optional<Encoding> source = StoredEncoding(s.value(QStringLiteral("source")));
    // The stored target is the one Convert chooses again when the conversion panel opens.
    lastTarget_ = StoredEncoding(s.value(QStringLiteral("target")));
    session_->choices.markConverted = s.value(QStringLiteral("markConverted"), true).toBool();
    s.endGroup();
    // The signal is emitted after markConverted is restored. A missing or unreadable source leaves
    // the current source as it is.
    Q_EMIT session_->choices.optionsChanged();
    if (source) session_->choices.setSource(source);
}

void MainWindow::saveSettings(QSettings& s) const {
    s.beginGroup(QStringLiteral("window"));
    s.setValue(QStringLiteral("geometry"), saveGeometry());
    // A language other than 0 or 1 is not written, so the stored value stays as it was.
    if (language_ == 0 || language_ == 1) s.setValue(QStringLiteral("language"), language_);
    s.endGroup();
    s.beginGroup(QStringLiteral("view"));
    s.setValue(QStringLiteral("zoom"), editor_->zoom());
    s.endGroup();
    s.beginGroup(QStringLiteral("files"));
    const DialogState& state = SharedDialogState();
    // An empty last path is not written, so the previously stored one survives.
    if (!state.lastPath.isEmpty()) s.setValue(QStringLiteral("lastPath"), state.lastPath);
    s.setValue(QStringLiteral("filterEntry"), state.filterEntry);
    s.setValue(QStringLiteral("recent"), recent_);
    s.endGroup();
    s.beginGroup(QStringLiteral("conversion"));
    s.setValue(QStringLiteral("source"), StoredValue(session_->choices.source()));
    s.setValue(QStringLiteral("target"), StoredValue(lastTarget_));
    s.setValue(QStringLiteral("markConverted"), session_->choices.markConverted);
    s.endGroup();
    // sync writes the values to storage at once instead of waiting for the settings object.
    s.sync();
}

}  // namespace varnel::ui
