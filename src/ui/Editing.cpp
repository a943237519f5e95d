#include "EditorHost.h"

// Placeholder until the editing commands land.
namespace varnel::ui {
void InstallEditing(EditorHost&) {}
void LayoutContextMenu(EditorHost&) {}
void RetranslateEditing(EditorHost&) {}
void OpenHelpFile() {}
void OpenFontDownloadPage() {}
}  // namespace varnel::ui
