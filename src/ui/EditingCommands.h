#pragma once
// The editing commands of the editor and its context menu: cut, copy, paste with the
// Tibetan-aware plain paste, delete, select all, the font dialog, and the mouse-up
// handling that shows the selection's font and places the menu. Every command works
// on the session's editor (a DocumentBox), so it runs the same on the window's
// rich-text box and on a headless box.
#include <QFont>
#include <QMimeData>
#include <QPoint>
#include <functional>
#include <optional>

#include "text/InterfaceTexts.h"

#include "EditorHost.h"
#include "text/StyledText.h"

namespace varnel {
class Session;
}

namespace varnel::ui {

class ContextMenu;

// Items of the context menu.
enum MenuItem {
    kCutItem = 1,
    kCopyItem,
    kPasteItem,
    kDeleteItem,
    kSelectAllItem,
    kFontItem,
    kUndoItem,
    kRedoItem,
    kNextUnconvertedItem
};

ContextMenu* MenuOf(const EditorHost& host);

// Mouse released in the editor at `pos` (editor coordinates, pixels): shows the
// selection's font and size in the boxes; with the right button, enables the items
// and places the menu at the pointer, opening away from the editor area's edges.
void EditorMouseUp(EditorHost& host, Qt::MouseButton button, const QPoint& pos);
void HoverMenuItem(EditorHost& host, int item);
void RunMenuItem(EditorHost& host, int item);
void CloseContextMenu(EditorHost& host);

void CutSelection(EditorHost& host);
void CopySelection(EditorHost& host);
void PasteClipboard(EditorHost& host);
void DeleteSelection(EditorHost& host);
void SelectWholeText(EditorHost& host);
// Selects the next place where the last conversion left something unconverted (F8).
void SelectNextUnconvertedItem(EditorHost& host);
void ChooseSelectionFont(EditorHost& host);

// The font dialog: given the starting font, returns the chosen font or nothing when
// cancelled. Replaceable so tests need no modal dialog.
using FontDialogRunner = std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)>;
void SetFontDialogRunner(FontDialogRunner runner);  // empty restores QFontDialog

// Highest position scanned for a character from U+00FF to U+2019 at a plain paste.
inline constexpr int kPasteScanLength = 1000;
// True when the first 1000 characters of `text` hold a character from U+00FF to
// U+2019, the sign of Unicode text (Tibetan among it) that needs the font-switched
// insertion.
bool NeedsFontSwitchedPaste(const QString& text);

// The clipboard forms of a rich text: RTF (text/rtf and application/rtf), plain text
// with the desktop's line ends and HTML.
QMimeData* MakeClipboardData(const StyledText& text);
QString HtmlFromStyled(const StyledText& text);

// Caption of a menu item in the session's interface language: the line's text, the
// language's run of spaces and the shortcut (font and size has none).
QString MenuCaption(const Session& session, int item);
// The menu's caption font in the interface language.
QFont MenuFont(Language language);

// Keeps the editor widget's cursor and the document box's selection in step when both
// show the same document (the window's editor); otherwise they do nothing.
void PullSelection(const EditorHost& host);
void PushSelection(const EditorHost& host);

}  // namespace varnel::ui
