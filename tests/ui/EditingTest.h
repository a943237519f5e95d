#pragma once
// A small window for the editing tests, wired as the main window wires it: an editor
// area holding the editor widget, the font and size boxes, the grow and shrink buttons, a
// session whose editor is a rich-text box on the editor's document, its selection
// bound to the widget's cursor, and the edit history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <memory>

#include "session/Session.h"
#include "text/Encodings.h"
#include "text/qt/RichTextBox.h"
#include "ui/ContextMenu.h"
#include "ui/DocumentView.h"
#include "ui/EditHistory.h"
#include "ui/EditingCommands.h"
#include "ui/EditorHost.h"

namespace varnel::ui::test {

struct EditingWindow {
    EditingWindow() {
        window = std::make_unique<QWidget>();
        window->resize(797, 572);
        area = new QFrame(window.get());
        area->setGeometry(208, 128, 577, 405);
        editor = new DocumentView(area);
        editor->setGeometry(10, 6, 565, 399);
        fontBox = new QComboBox(window.get());
        fontBox->setEditable(true);
        sizeBox = new QComboBox(window.get());
        sizeBox->setEditable(true);
        grow = new QPushButton(window.get());
        shrink = new QPushButton(window.get());
        richBox = std::make_unique<RichTextBox>(editor->document());
        editor->bind(*richBox);
        session = std::make_unique<Session>(richBox.get());
        history = std::make_unique<EditHistory>(*richBox);
        host.history = history.get();
        host.window = window.get();
        host.editorArea = area;
        host.editor = editor;
        host.box = richBox.get();
        host.session = session.get();
        host.fontBox = fontBox;
        host.sizeBox = sizeBox;
        host.growButton = grow;
        host.shrinkButton = shrink;
        InstallEditing(host);
        window->show();
        QGuiApplication::clipboard()->clear();
    }
    ~EditingWindow() {
        QGuiApplication::clipboard()->clear();
        // The box works on the editor's document: it goes first, after what watches it.
        history.reset();
        session.reset();
        richBox.reset();
        window.reset();
    }

    DocumentBox& box() { return session->editor(); }
    ContextMenu* menu() { return MenuOf(host); }

    // Puts runs into the editor, caret at 0.
    void setDocument(const StyledText& t) { box().setContent(t); }

    std::unique_ptr<QWidget> window;
    QFrame* area = nullptr;
    DocumentView* editor = nullptr;
    QComboBox* fontBox = nullptr;
    QComboBox* sizeBox = nullptr;
    QPushButton* grow = nullptr;
    QPushButton* shrink = nullptr;
    std::unique_ptr<RichTextBox> richBox;
    std::unique_ptr<Session> session;
    std::unique_ptr<EditHistory> history;
    EditorHost host;
};

inline CharFormat Fmt(const QString& font, double size, int color = kAutoColor) {
    CharFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    return f;
}

inline void SetClipboard(const QString& text, const QByteArray& rtf = QByteArray()) {
    auto* md = new QMimeData;
    if (!text.isNull()) md->setText(text);
    if (!rtf.isEmpty()) md->setData(QStringLiteral("text/rtf"), rtf);
    QGuiApplication::clipboard()->setMimeData(md);
}

}  // namespace varnel::ui::test
