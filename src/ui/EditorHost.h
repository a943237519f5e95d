#pragma once
// The parts of the main window that the editing commands, the font bar and help work
// on. The main window fills it and calls InstallEditing once its widgets exist.
#include <QPointer>
#include <functional>

class QWidget;
class QPlainTextEdit;
class QComboBox;
class QAbstractButton;
class QMimeData;

namespace varnel {
class Session;
class RichTextBox;
}

namespace varnel::ui {

class EditHistory;

struct EditorHost {
    QWidget* window = nullptr;      // the main window
    QWidget* editorArea = nullptr;  // the frame around the editor (origin of menu placement)
    QPlainTextEdit* editor = nullptr;
    RichTextBox* box = nullptr;     // the editor's document as a DocumentBox
    Session* session = nullptr;
    QComboBox* fontBox = nullptr;
    QComboBox* sizeBox = nullptr;
    QAbstractButton* growButton = nullptr;
    QAbstractButton* shrinkButton = nullptr;
    EditHistory* history = nullptr;  // undo and redo; none: the commands are not recorded
    // Files dropped on the editor: true when the drop was taken (the window opens the
    // first file). A drop of files never inserts their names as text.
    std::function<bool(const QMimeData*)> dropFiles;
    QWidget* contextMenu = nullptr;  // set by InstallEditing
    // Runs a whole-document command as the window runs its commands: busy meanwhile,
    // the editor read-only, a close asked for during it carried out after it. False
    // when the window is busy already. Unset, the command runs with the session busy.
    std::function<bool(const std::function<void()>&)> runCommand;
};

// Context menu, Ctrl+C / Ctrl+V, mouse-up handling, font and size picks, grow/shrink.
void InstallEditing(EditorHost& host);
// Re-fits the context menu after a re-layout and resets its items.
void LayoutContextMenu(EditorHost& host);
// Re-captions the context menu in the session's interface language.
void RetranslateEditing(EditorHost& host);
// Undo and redo of the editor's document (the menu items, Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z).
void UndoEdit(EditorHost& host);
void RedoEdit(EditorHost& host);
// The font and size boxes show the format at the caret or of the selection.
void ShowSelectionFormat(EditorHost& host);

}  // namespace varnel::ui
