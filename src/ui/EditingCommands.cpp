/*
 * Carries out the editor's commands against the session's DocumentBox. PullSelection copies the
 * widget's selection into the box before a command reads it, and PushSelection copies it back
 * after the command changes it. Commands that change text open a HistoryStep first, and most of
 * them end by closing the context menu. EditorMouseUp refreshes the font and size boxes from the
 * selection; on a right click it also enables the menu's items from the current state and places
 * the menu inside its parent. Copy and paste build the clipboard's RTF and HTML forms and set
 * fontCheckPending for the later font check.
 */
#include "EditingCommands.h"

#include <QClipboard>
#include <algorithm>
#include <QFontDialog>
#include <QGuiApplication>
#include <QTextDocument>
#include <QPlainTextEdit>

#include "ContextMenu.h"
#include "EditHistory.h"
#include "FontBar.h"
#include "session/Session.h"
#include "session/Steps.h"
#include "text/DocumentBox.h"
#include "text/qt/RichTextBox.h"
#include "text/rtf/RtfClipboard.h"
#include "documents/Detection.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

namespace {

// The session's own editor box. It is dereferenced without a test, so callers must have checked
// host.session first.
DocumentBox& Doc(const EditorHost& h) { return h.session->editor(); }

// A function-local static, so the runner set through SetFontDialogRunner lasts for the program's
// run. While it is empty, ChooseSelectionFont uses QFontDialog.
FontDialogRunner& DialogRunner() {
    static FontDialogRunner runner;
    return runner;
}

bool SharesDocument(const EditorHost& h) {
    return h.session && h.editor && h.box && static_cast<DocumentBox*>(h.box) == &h.session->editor() &&
           h.box->document() == h.editor->document();
}

// Decides whether Paste is enabled. Plain text that is empty counts as nothing unless the
// clipboard also holds rich text.
bool ClipboardHasText() {
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    return md && ((md->hasText() && !md->text().isEmpty()) || rtf::HasRichText(*md));
}

// The clipboard takes ownership of the QMimeData that MakeClipboardData allocates.
void PutOnClipboard(const StyledText& t) {
    QGuiApplication::clipboard()->setMimeData(MakeClipboardData(t));
}

}  // namespace

// Null when no menu was installed, so every caller tests the result.
ContextMenu* MenuOf(const EditorHost& host) { return qobject_cast<ContextMenu*>(host.contextMenu); }

// Widget positions go through toBox. For example, a widget selection 4..9 becomes start toBox(4)
// and length toBox(9) - toBox(4). The box is written only when it differs.
void PullSelection(const EditorHost& host) {
    if (!SharesDocument(host)) return;
    const QTextCursor c = host.editor->textCursor();
    const int start = host.box->toBox(c.selectionStart());
    const int end = host.box->toBox(c.selectionEnd());
    DocumentBox& box = Doc(host);
    if (box.selStart() != start || box.selLength() != end - start) box.setRawSelection(start, end - start);
}

// The anchor is set at the start and kept while moving to the end, so the widget's caret lands at
// the selection's end. The cursor is replaced only when the range differs.
void PushSelection(const EditorHost& host) {
    if (!SharesDocument(host)) return;
    const DocumentBox& box = Doc(host);
    QTextCursor c(host.editor->document());
    c.setPosition(host.box->toDoc(box.selStart()));
    c.setPosition(host.box->toDoc(box.selStart() + box.selLength()), QTextCursor::KeepAnchor);
    const QTextCursor now = host.editor->textCursor();
    if (now.selectionStart() != c.selectionStart() || now.selectionEnd() != c.selectionEnd())
        host.editor->setTextCursor(c);
}

// --- context menu -------------------------------------------------------------------

void CloseContextMenu(EditorHost& host) {
    if (ContextMenu* m = MenuOf(host)) {
        // Read before hiding, since hiding a focused widget moves focus elsewhere. Focus returns
        // to the editor only if the menu had it.
        const bool focused = m->hasFocus();
        m->hide();
        m->resetItems();
        if (focused && host.editor) host.editor->setFocus();
    }
}

// --- undo ---------------------------------------------------------------------------

namespace {
// The boxes show what the history put back with the document, not the caret's format.
void AfterHistoryMove(EditorHost& host) {
    // The history has changed the box, so the widget takes the box's selection rather than the
    // reverse.
    PushSelection(host);
    if (host.editor) host.editor->ensureCursorVisible();
    // What the status line said of the command (the conversion it ran, the count it
    // left unconverted) no longer describes the document.
    if (host.session) host.session->status.blank();
}
}  // namespace

void UndoEdit(EditorHost& host) {
    // Refused without a history or while the session is busy.
    if (!host.history || (host.session && host.session->busy)) return;
    host.history->undo();
    AfterHistoryMove(host);
}

void RedoEdit(EditorHost& host) {
    if (!host.history || (host.session && host.session->busy)) return;
    host.history->redo();
    AfterHistoryMove(host);
}

void ShowSelectionFormat(EditorHost& host) {
    if (!host.session) return;
    Session& s = *host.session;
    // Pulled first, so the box reports the format of the widget's current selection.
    PullSelection(host);
    const DocumentBox& box = Doc(host);
    // The boxes show the selection's font and size; a mixed selection leaves them.
    const QString font = box.selFontName();
    // An empty name or size (a mixed selection) leaves that box's text as it is.
    if (!font.isEmpty()) s.doc.setFontBox(font);
    const QString size = box.selFontSizeText();
    if (!size.isEmpty()) s.doc.setSizeBox(size);
}

void EditorMouseUp(EditorHost& host, Qt::MouseButton button, const QPoint& pos) {
    if (!host.session) return;
    Session& s = *host.session;
    // The boxes follow the selection for every button; only the right button goes on to the menu.
    ShowSelectionFormat(host);
    DocumentBox& box = Doc(host);
    s.Yield();
    if (button != Qt::RightButton) return;
    ContextMenu* m = MenuOf(host);
    if (!m) return;
    // Cut, Copy and Delete need a non-empty selection. Next unconverted needs a report left by the
    // last conversion.
    const bool selected = box.selLength() > 0;
    m->setItemEnabled(kCutItem, selected);
    m->setItemEnabled(kCopyItem, selected);
    m->setItemEnabled(kDeleteItem, selected);
    m->setItemEnabled(kPasteItem, ClipboardHasText());
    m->setItemEnabled(kSelectAllItem, box.length() > 0);
    m->setItemEnabled(kFontItem, true);
    m->setItemEnabled(kUndoItem, host.history && host.history->canUndo());
    m->setItemEnabled(kRedoItem, host.history && host.history->canRedo());
    m->setItemEnabled(kNextUnconvertedItem, !s.doc.lastReport.isEmpty());

    // The pointer in the menu's parent, taking the editor area's corner as origin; the
    // menu opens to the left of it or above it where the area has no room.
    QWidget* parent = m->parentWidget();
    // The origin is the area's top-left in the parent's coordinates, or (0,0) when the area is the
    // parent itself.
    QWidget* area = host.editorArea ? host.editorArea : host.editor;
    QPoint origin(0, 0);
    QSize areaSize = parent ? parent->size() : QSize();
    if (area && parent) {
        origin = area == parent ? QPoint(0, 0) : parent->mapFromGlobal(area->mapToGlobal(QPoint(0, 0)));
        areaSize = area->size();
    }
    const QPoint p = origin + pos;
    // Room is measured from pos inside the area. Example: area 800 wide, pos.x 700, menu 200 wide.
    // Only 100 pixels remain, so the menu's left edge moves to p.x - 200.
    const bool roomRight = areaSize.width() - pos.x() >= m->width();
    const bool roomBelow = areaSize.height() - pos.y() >= m->height();
    QPoint topLeft = p;
    if (!roomRight) topLeft.rx() -= m->width();
    if (!roomBelow) topLeft.ry() -= m->height();
    // Never cut off by the window's edges.
    if (parent) {
        // std::max(0, …) keeps clamp's upper bound at or above its lower bound when the menu is
        // larger than the parent, which pins the menu at 0.
        topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, parent->width() - m->width())));
        topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, parent->height() - m->height())));
    }
    m->move(topLeft);
    m->show();
    m->raise();
    m->resetItems();
    // The keys move in the menu (arrows, Enter, Escape) until it closes.
    m->setFocus(Qt::PopupFocusReason);
}

void HoverMenuItem(EditorHost& host, int item) {
    if (ContextMenu* m = MenuOf(host)) m->hoverItem(item);
}

// An unknown item number runs nothing, but the menu still closes.
void RunMenuItem(EditorHost& host, int item) {
    switch (item) {
    case kCutItem: CutSelection(host); break;
    case kCopyItem: CopySelection(host); break;
    case kPasteItem: PasteClipboard(host); break;
    case kDeleteItem: DeleteSelection(host); break;
    case kSelectAllItem: SelectWholeText(host); break;
    case kFontItem: ChooseSelectionFont(host); break;
    case kUndoItem: UndoEdit(host); break;
    case kRedoItem: RedoEdit(host); break;
    case kNextUnconvertedItem: SelectNextUnconvertedItem(host); break;
    default: break;
    }
    CloseContextMenu(host);
}

// --- commands -------------------------------------------------------------------------

void CutSelection(EditorHost& host) {
    // Opened before DeleteSelection runs, so the deletion happens inside this step's scope.
    HistoryStep step(host.history);
    if (host.session) {
        PullSelection(host);
        const DocumentBox& box = Doc(host);
        if (box.selLength() > 0) PutOnClipboard(box.selContent());
    }
    DeleteSelection(host);
}

void CopySelection(EditorHost& host) {
    if (host.session) {
        PullSelection(host);
        DocumentBox& box = Doc(host);
        // Cleared first, so copying an empty selection leaves the clipboard empty instead of
        // holding older content. fontCheckPending is set in either case.
        QGuiApplication::clipboard()->clear();
        if (box.selLength() > 0) PutOnClipboard(box.selContent());
        host.session->doc.fontCheckPending = true;
    }
    CloseContextMenu(host);
}

bool NeedsFontSwitchedPaste(const QString& text) {
    // Only the first kPasteScanLength characters are scanned. A 5000-character text whose first
    // match is at index 1200 returns false.
    const qsizetype n = std::min<qsizetype>(text.size(), kPasteScanLength);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // The range is inclusive at both ends.
        if (c >= 0x00FF && c <= 0x2019) return true;
    }
    return false;
}

void PasteClipboard(EditorHost& host) {
    if (!host.session) return;
    HistoryStep step(host.history);
    Session& s = *host.session;
    PullSelection(host);
    DocumentBox& box = Doc(host);
    // Set before the text changes, so the onChange hook installed by InstallEditing runs
    // CheckEditorFont on that change.
    s.doc.fontCheckPending = true;
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    // The paste buffer: the clipboard's plain text with paragraph breaks as CR LF.
    const QString pasteText = md && md->hasText() ? StyledText::NormaliseBreaks(md->text()) : QString();

    bool done = false;
    // Rich text wins. If it does not read, or reads empty, done stays false and the plain branch
    // runs.
    if (md && rtf::HasRichText(*md)) {
        // Rich text keeps its fonts, sizes and colours; fields it leaves unset take the
        // format at the selection. RTF that does not read falls back to the plain text.
        const std::optional<StyledText> rich = rtf::ReadMimeData(*md);
        if (rich && !rich->isEmpty()) {
            box.insertStyled(*rich);
            s.status.showMessage(line::kRtfPasted);
            Change(s, pasteText);
            done = true;
        }
    }
    if (!done && !pasteText.isEmpty()) {
        if (NeedsFontSwitchedPaste(pasteText)) {
            BuildFontSwitchedRtf(s, pasteText);
            s.status.showMessage(line::kUnicodePasted);
            Change(s, pasteText);
        } else {
            // Legacy or Latin text: detection names its font and size in the boxes, and
            // the pasted text takes them. The rest of the document keeps its fonts,
            // which tell the encodings of the text they carry.
            const int start = box.selStart();
            // setSelText leaves the caret after the inserted text. With start 10 and 5 characters
            // pasted, end is 15, selection (10,5) takes the boxes' font and size, and then the
            // caret collapses at 15.
            box.setSelText(pasteText);
            const int end = box.selStart();
            Change(s, pasteText);
            box.setSelection(start, end - start);
            const QString font = s.doc.fontBox();
            if (!font.isEmpty()) box.setSelFontName(font);
            double size = 0;
            // The size is applied only when the size box's text parses.
            if (ParseFontSize(s.doc.sizeBox(), &size)) box.setSelFontSize(size);
            box.setSelection(end, 0);
            s.status.showMessage(line::kPlainPasted);
            s.status.showText(font + s.status.text(line::kPlainPasted));
        }
        done = true;
    }
    // Reached when the clipboard gave no usable text. Change still runs, with an empty string.
    if (!done) Change(s, pasteText);
    PushSelection(host);
    CloseContextMenu(host);
}

void DeleteSelection(EditorHost& host) {
    HistoryStep step(host.history);
    if (host.session) {
        PullSelection(host);
        DocumentBox& box = Doc(host);
        // Replacing the range with an empty StyledText removes it. With no selection nothing is
        // removed, but the widget is still synced.
        if (box.selLength() > 0) box.replaceRange(box.selStart(), box.selLength(), StyledText());
        PushSelection(host);
    }
    CloseContextMenu(host);
}

void SelectWholeText(EditorHost& host) {
    if (host.session) {
        DocumentBox& box = Doc(host);
        // Nothing is pulled first, since the whole text replaces any selection.
        box.setSelection(0, box.length());
        PushSelection(host);
    }
    CloseContextMenu(host);
}

void SelectNextUnconvertedItem(EditorHost& host) {
    if (host.session && !host.session->busy) {
        PullSelection(host);
        // The widget's selection was pulled first, so the box holds the current selection when the
        // search runs.
        if (SelectNextUnconverted(*host.session)) {
            PushSelection(host);
            if (host.editor) host.editor->ensureCursorVisible();
            ShowSelectionFormat(host);
        } else {
            // Nothing left to select: said, so that the key does not seem ignored.
            host.session->status.showMessage(line::kNothingUnconverted);
        }
    }
    CloseContextMenu(host);
}

void SetFontDialogRunner(FontDialogRunner runner) { DialogRunner() = std::move(runner); }

void ChooseSelectionFont(EditorHost& host) {
    if (!host.session) return;
    host.session->Yield();
    PullSelection(host);
    DocumentBox& box = Doc(host);
    // The dialog starts from the editor's own font and the selection's size.
    const CharFormat base = box.defaultFormat();
    QFont initial(base.font);
    // The selection's size is used when positive, otherwise the editor's default. When both are
    // zero, the QFont keeps its own size.
    const double size = box.selFontSize() > 0 ? box.selFontSize() : base.size;
    if (size > 0) initial.setPointSizeF(size);
    std::optional<QFont> chosen;
    if (DialogRunner()) {
        chosen = DialogRunner()(initial, host.window);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, host.window, host.session->status.text(line::kFontAndSize));
        if (ok) chosen = f;
    }
    // A cancelled dialog changes nothing.
    if (chosen) {
        // The history step is opened only for a chosen font, so a cancel records nothing.
        HistoryStep step(host.history);
        const QFont f = *chosen;
        // The family is applied only when non-empty and the size only when positive, but bold,
        // italic, underline and strike always take the dialog's values.
        box.formatSelection([&](CharFormat& c) {
            if (!f.family().isEmpty()) c.font = f.family();
            if (f.pointSizeF() > 0) c.size = f.pointSizeF();
            c.bold = f.bold();
            c.italic = f.italic();
            c.underline = f.underline();
            c.strike = f.strikeOut();
        });
        PushSelection(host);
    }
    CloseContextMenu(host);
}

// --- clipboard forms ------------------------------------------------------------------

QString HtmlFromStyled(const StyledText& text) {
    // The fragment comments mark where the copied content starts and ends, and pre-wrap keeps runs
    // of spaces and tabs as they are.
    QString html = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"></head><body>"
        "<!--StartFragment--><div style=\"white-space:pre-wrap\">");
    for (const RunView r : text.runs()) {
        const CharFormat& f = r.format;
        QString style;
        if (!f.font.isEmpty()) style += QStringLiteral("font-family:'%1';").arg(f.font.toHtmlEscaped());
        if (f.size > 0) style += QStringLiteral("font-size:%1pt;").arg(SizeText(f.size));
        if (f.color != kAutoColor)
            style += QStringLiteral("color:#%1;").arg(f.color & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        if (f.bold) style += QStringLiteral("font-weight:bold;");
        if (f.italic) style += QStringLiteral("font-style:italic;");
        // Both flags give "underline line-through"; strike alone gives " line-through".
        if (f.underline || f.strike)
            style += QStringLiteral("text-decoration:%1%2;")
                         .arg(f.underline ? QStringLiteral("underline") : QString(),
                              f.strike ? QStringLiteral(" line-through") : QString());
        // Each CR LF inside a run becomes <br>. Empty lines add no span, so consecutive breaks
        // give consecutive <br> tags.
        const QList<QStringView> lines = r.text.split(u"\r\n");
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) html += QStringLiteral("<br>");
            if (lines[i].isEmpty()) continue;
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, lines[i].toString().toHtmlEscaped());
        }
    }
    html += QStringLiteral("</div><!--EndFragment--></body></html>");
    return html;
}

QMimeData* MakeClipboardData(const StyledText& text) {
    auto* md = new QMimeData;
    // The RTF forms come from rtf::FillMimeData, then HTML is added. The returned object is owned
    // by whoever receives it, here the clipboard.
    rtf::FillMimeData(*md, text);
    md->setHtml(HtmlFromStyled(text));
    return md;
}

}  // namespace varnel::ui
