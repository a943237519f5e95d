#pragma once
// The parts of the main window that the editing commands, the font bar and help work
// on. The main window fills it and calls InstallEditing once its widgets exist.
#include <QPointer>

class QWidget;
class QTextEdit;
class QComboBox;
class QAbstractButton;

namespace varnel {
class Session;
class RichTextBox;
}

namespace varnel::ui {

struct EditorHost {
    QWidget* window = nullptr;      // the main window
    QWidget* editorArea = nullptr;  // the frame around the editor (origin of menu placement)
    QTextEdit* editor = nullptr;
    RichTextBox* box = nullptr;     // the editor's document as a DocumentBox
    Session* session = nullptr;
    QComboBox* fontBox = nullptr;
    QComboBox* sizeBox = nullptr;
    QAbstractButton* growButton = nullptr;
    QAbstractButton* shrinkButton = nullptr;
    QWidget* contextMenu = nullptr;  // set by InstallEditing
};

// Context menu, Ctrl+C / Ctrl+V, mouse-up handling, font and size picks, grow/shrink.
void InstallEditing(EditorHost& host);
// Re-fits the context menu after a re-layout and resets its items.
void LayoutContextMenu(EditorHost& host);
// Re-captions the context menu in the session's interface language.
void RetranslateEditing(EditorHost& host);
// Help and font download: the program's own manual.
void OpenHelpFile();
void OpenFontDownloadPage();

}  // namespace varnel::ui
