// Wires the editing commands, the context menu and the font bar to the window's
// widgets: the editor's keys and mouse, the menu's clicks, the font and size picks,
// the grow and shrink buttons, and the font check after a copy or paste.
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

#include "ContextMenu.h"
#include "EditingCommands.h"
#include "EditorHost.h"
#include "FontBar.h"
#include "session/Session.h"
#include "text/DocumentBox.h"

#include "documents/Detection.h"
namespace varnel::ui {

namespace {

const QString kTibetan = QStringLiteral("zangwen");
const QString kChinese = QStringLiteral("zhongwen");

// Runs of spaces between an item's text and its shortcut, by language.
constexpr int kTibetanSpaces[5] = {19, 16, 16, 15, 6};
constexpr int kChineseSpaces[5] = {12, 12, 12, 12, 12};
const char* const kShortcuts[5] = {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Del", "Ctrl+A"};

// Watches the editor and its viewport for the keys and mouse buttons that the
// editing commands take over.
class EditingFilter : public QObject {
public:
    EditingFilter(const EditorHost& host, QObject* parent) : QObject(parent), host_(host) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!host_.editor) return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            if (watched != host_.editor) return false;
            auto* k = static_cast<QKeyEvent*>(e);
            // Ctrl alone with V or C: our paste and copy; every other key, Ctrl+X and
            // Del among them, keeps the editor's behaviour.
            if (k->modifiers() != Qt::ControlModifier) return false;
            if (k->key() == Qt::Key_V) {
                PasteClipboard(host_);
                if (host_.session) host_.session->fontCheckPending = true;
                return true;
            }
            if (k->key() == Qt::Key_C) {
                CopySelection(host_);
                return true;
            }
            return false;
        }
        case QEvent::ContextMenu: {
            // The program draws its own menu on the right button's release; the Menu
            // key (or Shift+F10) opens it at the caret.
            auto* ce = static_cast<QContextMenuEvent*>(e);
            if (ce->reason() == QContextMenuEvent::Keyboard) {
                QTextEdit* ed = host_.editor;
                const QPoint at = ed->viewport()->mapTo(ed, ed->cursorRect().bottomLeft());
                EditorMouseUp(host_, Qt::RightButton, at);
            }
            return true;
        }
        case QEvent::MouseButtonPress:
            if (watched == host_.editor->viewport())
                if (QWidget* m = host_.contextMenu) m->hide();
            return false;
        case QEvent::MouseButtonRelease: {
            if (watched != host_.editor->viewport()) return false;
            auto* me = static_cast<QMouseEvent*>(e);
            const Qt::MouseButton button = me->button();
            const QPoint pos = host_.editor->viewport()->mapTo(host_.editor, me->position().toPoint());
            // After the editor has finished its own handling of the release, so that
            // the selection is final.
            QPointer<QTextEdit> editor = host_.editor;
            QTimer::singleShot(0, this, [this, editor, button, pos] {
                if (editor) EditorMouseUp(host_, button, pos);
            });
            return false;
        }
        default:
            return false;
        }
    }

    EditorHost host_;
};

}  // namespace

QString MenuCaption(const Session& session, int item) {
    if (item < 1 || item > ContextMenu::kItems) return {};
    const QString text = session.InterfaceText(19 + item);
    if (item == kFontItem) return text;
    const int spaces = (session.interfaceLanguage() == kChinese ? kChineseSpaces : kTibetanSpaces)[item - 1];
    return text + QString(spaces, u' ') + QLatin1String(kShortcuts[item - 1]);
}

QFont MenuFont(const QString& language) {
    QFont f;
    if (language == kChinese) {
        f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        f.setPointSizeF(12);
        return f;
    }
    // Captions are written in "Microsoft Himalaya" where it is installed; elsewhere a
    // compact Tibetan font fits the items better than a tall one.
    QStringList families = {QStringLiteral("DDC Uchen"), QStringLiteral("Noto Serif Tibetan"),
                            QStringLiteral("Jomolhari"), QStringLiteral("Tibetan Machine Uni")};
    if (QFontDatabase::hasFamily(QStringLiteral("Microsoft Himalaya")))
        families.prepend(QStringLiteral("Microsoft Himalaya"));
    else
        families.append(QStringLiteral("Microsoft Himalaya"));
    f.setFamilies(families);
    f.setPointSizeF(18);
    return f;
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
    QObject::connect(s, &Session::interfaceLanguageChanged, filter, [&h] { RetranslateEditing(h); });

    // The boxes show the session's font and size, and what the user types or picks
    // becomes the session's.
    auto bind = [s, filter](QComboBox* box, auto changed, auto set) {
        if (!box) return;
        box->setInsertPolicy(QComboBox::NoInsert);  // the lists keep their order
        QObject::connect(s, changed, box, [box](const QString& t) {
            if (box->currentText() != t) box->setEditText(t);
        });
        QObject::connect(box, &QComboBox::editTextChanged, filter, [s, set](const QString& t) { (s->*set)(t); });
    };
    bind(host.fontBox, &Session::fontBoxChanged, &Session::setFontBox);
    bind(host.sizeBox, &Session::sizeBoxChanged, &Session::setSizeBox);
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
        if (s->fontCheckPending) CheckEditorFont(*s);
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
    m->setCaptionFont(MenuFont(host.session->interfaceLanguage()));
}

}  // namespace varnel::ui
