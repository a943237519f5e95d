// Wires the editing commands, the context menu and the font bar to the window's
// widgets: the editor's keys and mouse, the menu's clicks, the font and size picks,
// the grow and shrink buttons, and the font check after a copy or paste.
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTimer>

#include "ContextMenu.h"
#include "EditHistory.h"
#include "EditingCommands.h"
#include "EditorHost.h"
#include "FontBar.h"
#include "Look.h"
#include "documents/Detection.h"
#include "session/Session.h"
#include "text/DocumentBox.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

namespace {


// Per menu item (cut, copy, paste, delete, select all, font and size, undo, redo, next
// unconverted item): the
// caption's line, the runs of spaces between the text and its shortcut by language,
// and the shortcut.
constexpr int kMenuLines[ContextMenu::kItems] = {line::kCut,       line::kCopy,        line::kPaste, line::kDelete,
                                                 line::kSelectAll, line::kFontAndSize, line::kUndo,  line::kRedo,
                                                 line::kNextUnconverted};
constexpr int kTibetanSpaces[ContextMenu::kItems] = {19, 16, 16, 15, 6, 0, 12, 12, 6};
constexpr int kChineseSpaces[ContextMenu::kItems] = {12, 12, 12, 12, 12, 0, 12, 12, 6};
const char* const kShortcuts[ContextMenu::kItems] = {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Del", "Ctrl+A", "", "Ctrl+Z", "Ctrl+Y", "F8"};

bool IsUndoKey(const QKeyEvent* k) {
    return k->matches(QKeySequence::Undo) || k->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
}
bool IsRedoKey(const QKeyEvent* k) {
    const QKeyCombination c = k->keyCombination();
    return k->matches(QKeySequence::Redo) || c == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           c == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}
bool HasFiles(const QMimeData* md) {
    if (!md || !md->hasUrls()) return false;
    for (const QUrl& u : md->urls())
        if (u.isLocalFile()) return true;
    return false;
}

// Watches the editor and its viewport for the keys and mouse buttons that the
// editing commands take over.
class EditingFilter : public QObject {
public:
    EditingFilter(const EditorHost& host, QObject* parent) : QObject(parent), host_(host) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!host_.editor) return false;
        switch (e->type()) {
        case QEvent::ShortcutOverride: {
            // Undo and redo are ours, also where the editor would take the keys.
            auto* k = static_cast<QKeyEvent*>(e);
            if (watched == host_.editor && (IsUndoKey(k) || IsRedoKey(k))) e->accept();
            return false;
        }
        case QEvent::KeyPress: {
            if (watched != host_.editor) return false;
            auto* k = static_cast<QKeyEvent*>(e);
            if (IsUndoKey(k)) {
                UndoEdit(host_);
                return true;
            }
            if (IsRedoKey(k)) {
                RedoEdit(host_);
                return true;
            }
            if (k->keyCombination() == QKeyCombination(Qt::NoModifier, Qt::Key_F8)) {
                SelectNextUnconvertedItem(host_);
                return true;
            }
            if (k->keyCombination() == QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)) {
                OpenMenuAtCaret();
                return true;
            }
            // Ctrl alone with V or C: our paste and copy; every other key, Ctrl+X and
            // Del among them, keeps the editor's behaviour.
            if (k->modifiers() == Qt::ControlModifier && k->key() == Qt::Key_V) {
                PasteClipboard(host_);
                if (host_.session) host_.session->doc.fontCheckPending = true;
                return true;
            }
            if (k->modifiers() == Qt::ControlModifier && k->key() == Qt::Key_C) {
                CopySelection(host_);
                return true;
            }
            // The editor may change the document with this key: what it may remove is
            // kept for undo. Once it has moved the caret, the boxes show the format there.
            if (host_.history) host_.history->prepareOutsideEdit();
            afterEditorEvent();
            return false;
        }
        case QEvent::InputMethod:
            if (watched == host_.editor && host_.history) host_.history->prepareOutsideEdit();
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDropEvent*>(e);
            if (!HasFiles(d->mimeData())) return false;
            d->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            if (HasFiles(d->mimeData())) {
                // Files open; their names never become text.
                d->acceptProposedAction();
                if (host_.dropFiles) host_.dropFiles(d->mimeData());
                return true;
            }
            if (host_.history) host_.history->prepareOutsideEdit();
            return false;
        }
        case QEvent::ContextMenu: {
            // The program draws its own menu on the right button's release; the Menu
            // key (or Shift+F10) opens it at the caret.
            auto* ce = static_cast<QContextMenuEvent*>(e);
            if (ce->reason() == QContextMenuEvent::Keyboard) OpenMenuAtCaret();
            return true;
        }
        case QEvent::MouseButtonPress:
            if (watched == host_.editor->viewport()) {
                if (QWidget* m = host_.contextMenu) m->hide();
                // The middle button pastes the desktop's selection.
                if (static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton && host_.history)
                    host_.history->prepareOutsideEdit();
            }
            return false;
        case QEvent::MouseButtonRelease: {
            if (watched != host_.editor->viewport()) return false;
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::MiddleButton && host_.history) host_.history->prepareOutsideEdit();
            const Qt::MouseButton button = me->button();
            const QPoint pos = host_.editor->viewport()->mapTo(host_.editor, me->position().toPoint());
            // After the editor has finished its own handling of the release, so that
            // the selection is final.
            QPointer<QPlainTextEdit> editor = host_.editor;
            QTimer::singleShot(0, this, [this, editor, button, pos] {
                if (editor) EditorMouseUp(host_, button, pos);
            });
            return false;
        }
        default:
            return false;
        }
    }

    // The menu from the keyboard opens just below the caret, in view.
    void OpenMenuAtCaret() {
        QPlainTextEdit* ed = host_.editor;
        ed->ensureCursorVisible();
        QPoint at = ed->viewport()->mapTo(ed, ed->cursorRect().bottomLeft());
        at.setX(std::clamp(at.x(), 0, ed->width() - 1));
        at.setY(std::clamp(at.y(), 0, ed->height() - 1));
        EditorMouseUp(host_, Qt::RightButton, at);
    }

    // After the editor has handled a key: the boxes follow the caret.
    void afterEditorEvent() {
        if (pendingFormat_) return;
        pendingFormat_ = true;
        QTimer::singleShot(0, this, [this] {
            pendingFormat_ = false;
            if (host_.editor && host_.session && !host_.session->busy) ShowSelectionFormat(host_);
        });
    }

    EditorHost host_;
    bool pendingFormat_ = false;
};

}  // namespace

QString MenuCaption(const Session& session, int item) {
    if (item < 1 || item > ContextMenu::kItems) return {};
    const QString text = session.status.text(kMenuLines[item - 1]);
    if (item == kFontItem) return text;
    const int spaces = (session.status.language() == Language::Chinese ? kChineseSpaces : kTibetanSpaces)[item - 1];
    return text + QString(spaces, u' ') + QLatin1String(kShortcuts[item - 1]);
}

QFont MenuFont(Language language) {
    // The sidebar's caption font: a Tibetan caption in the menu is never smaller than
    // the sidebar's.
    return InterfaceFont(language, language == Language::Chinese ? kChineseCaptionPoints : kTibetanCaptionPoints);
}

void InstallEditing(EditorHost& host) {
    if (!host.session || !host.editor || host.contextMenu) return;
    QWidget* parent = host.window ? host.window : host.editor->window();
    auto* menu = new ContextMenu(parent);
    host.contextMenu = menu;
    auto* filter = new EditingFilter(host, menu);
    host.editor->installEventFilter(filter);
    host.editor->viewport()->installEventFilter(filter);
    EditorHost& h = filter->host_;
    Session* s = host.session;

    QObject::connect(menu, &ContextMenu::itemClicked, filter, [&h](int item) { RunMenuItem(h, item); });
    QObject::connect(menu, &ContextMenu::closeRequested, filter, [&h] { CloseContextMenu(h); });
    QObject::connect(&s->status, &StatusLine::languageChanged, filter, [&h] { RetranslateEditing(h); });

    // The boxes show the session's font and size, and what the user types or picks
    // becomes the session's.
    DocumentState* d = &s->doc;
    auto bind = [d, filter](QComboBox* box, auto changed, auto set) {
        if (!box) return;
        box->setInsertPolicy(QComboBox::NoInsert);  // the lists keep their order
        QObject::connect(d, changed, box, [box](const QString& t) {
            if (box->currentText() != t) box->setEditText(t);
        });
        QObject::connect(box, &QComboBox::editTextChanged, filter, [d, set](const QString& t) { (d->*set)(t); });
    };
    bind(host.fontBox, &DocumentState::fontBoxChanged, &DocumentState::setFontBox);
    bind(host.sizeBox, &DocumentState::sizeBoxChanged, &DocumentState::setSizeBox);
    if (host.fontBox)
        QObject::connect(host.fontBox, &QComboBox::activated, filter, [&h](int) { ApplyFontPick(h); });
    if (host.sizeBox)
        QObject::connect(host.sizeBox, &QComboBox::activated, filter, [&h](int) { ApplySizePick(h); });
    if (host.growButton)
        QObject::connect(host.growButton, &QAbstractButton::clicked, filter, [&h] { ScaleDocumentSizes(h, 0.2); });
    if (host.shrinkButton)
        QObject::connect(host.shrinkButton, &QAbstractButton::clicked, filter, [&h] { ScaleDocumentSizes(h, -0.2); });

    // After a copy or a paste, the next change of a non-empty editor classifies its
    // font. Whoever listened before keeps being told first.
    DocumentBox& box = s->editor();
    auto previous = box.onChange;
    box.onChange = [previous, s] {
        if (previous) previous();
        if (s->doc.fontCheckPending) CheckEditorFont(*s);
    };

    FillFontLists(h);
    RetranslateEditing(h);
}

void LayoutContextMenu(EditorHost& host) {
    if (ContextMenu* m = MenuOf(host)) m->relayout();
}

void RetranslateEditing(EditorHost& host) {
    ContextMenu* m = MenuOf(host);
    if (!m || !host.session) return;
    for (int i = 1; i <= ContextMenu::kItems; ++i) m->setCaption(i, MenuCaption(*host.session, i));
    m->setCaptionFont(MenuFont(host.session->status.language()));
    if (host.editor) host.editor->setAccessibleName(host.session->status.text(line::kDocument));
    if (host.fontBox) host.fontBox->setAccessibleName(host.session->status.text(line::kFontCaption));
    if (host.sizeBox) host.sizeBox->setAccessibleName(host.session->status.text(line::kSizeCaption));
    if (host.growButton) host.growButton->setAccessibleName(host.session->status.text(line::kGrow));
    if (host.shrinkButton) host.shrinkButton->setAccessibleName(host.session->status.text(line::kShrink));
}

}  // namespace varnel::ui
