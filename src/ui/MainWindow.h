#pragma once
// The main window: frameless, drawn by the program (background, border, title
// pictures, caption buttons), with the language selector, the font bar, the command
// sidebar, the editor, the two panels over it, the status line and the progress strip.
// It binds one Session: the Session holds the state, the widgets follow its signals.
//
// As a desktop program it keeps the user's work: closing, opening another document
// and the end of the desktop session ask first when the document has unsaved changes;
// undo and redo cover every edit and command (EditHistory); the title names the
// document and marks unsaved changes. It is moved by a left press on its own
// background, resized from its edges, and it remembers its place, language, folder and
// choices when given settings.
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "ConfirmDialog.h"
#include "ConversionPanel.h"
#include "DocumentView.h"
#include "Controls.h"
#include "EditHistory.h"
#include "EditorHost.h"
#include "ExtensionPanel.h"
#include "FindPanel.h"
#include "Layout.h"
#include "Look.h"
#include "ProgressStrip.h"
#include "documents/WriteFile.h"
#include "session/Session.h"
#include "text/Encodings.h"
#include "text/qt/RichTextBox.h"

class QComboBox;
class QMenu;
class QMimeData;
class QSettings;
class QSessionManager;

namespace varnel::ui {

class UnconvertedList;

// The sidebar's commands, top to bottom.
enum class Command { Open, Save, Convert, Extension, Sort, FontDownload, Help, Exit };
inline constexpr int kCommandCount = 8;

// One sidebar row: highlight bar, icon and caption; the whole row is the hit area. It
// takes the keyboard focus with Tab and runs with Enter or Space.
class SidebarRow : public QWidget {
    Q_OBJECT
public:
    SidebarRow(const QString& icon, QWidget* parent);
    CaptionLabel* caption() const { return caption_; }
    Picture* icon() const { return icon_; }
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool on);
Q_SIGNALS:
    void clicked();
    void entered();
    void left();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    Picture* icon_;
    CaptionLabel* caption_;
    bool highlighted_ = false;
};

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return *session_; }
    RichTextBox& box() { return *box_; }
    EditHistory& history() { return *history_; }
    DocumentView* editor() const { return editor_; }
    QWidget* editorArea() const { return editorArea_; }
    Picture* editorCloseIcon() const { return editorClose_; }
    ConversionPanel* conversionPanel() const { return conversion_; }
    ExtensionPanel* extensionPanel() const { return extension_; }
    ProgressStrip* progressStrip() const { return strip_; }
    CaptionLabel* statusLine() const { return status_; }
    // Line, column, characters and encoding at the right of the foot.
    CaptionLabel* positionLine() const { return position_; }
    void updatePosition();
    CaptionLabel* subtitle() const { return subtitle_; }
    CaptionLabel* documentCaption() const { return documentCaption_; }
    ConfirmDialog* confirmDialog() const { return confirm_; }  // null until first asked
    QWidget* contextMenu() const { return host_.contextMenu; }
    SidebarRow* sidebarRow(Command c) const { return rows_[int(c)]; }
    Picture* captionButton(int index) const { return captionButtons_[index]; }
    OptionControl* languageOption(int index) const { return languages_[index]; }
    CaptionLabel* languageFixedCaption(int index) const { return fixedCaptions_[index]; }
    CaptionLabel* fontCaption() const { return fontCaption_; }
    CaptionLabel* sizeCaption() const { return sizeCaption_; }
    QComboBox* fontBox() const { return fontBox_; }
    QComboBox* sizeBox() const { return sizeBox_; }
    QAbstractButton* growButton() const { return grow_; }
    QAbstractButton* shrinkButton() const { return shrink_; }
    Picture* titlePicture(int i) const { return titles_[i]; }
    const LayoutRecord& layoutRecord() const { return layout_; }
    // Invisible anchors of the font box and the size box, in window twips.
    static QRectF FontAnchor();
    static QRectF SizeAnchor();

    // --- the document ---------------------------------------------------------------
    // The file the document was opened from or saved to last; empty for a new one.
    QString documentPath() const { return documentPath_; }
    // True when the document has changes since it was opened or saved.
    bool isModified() const { return !history_->isClean(); }
    // Opens a file as Open does after its dialog (the unsaved-changes question is the
    // caller's). True when it opened.
    bool openPath(const QString& path);
    // Opens the first local file of a drop, after the unsaved-changes question.
    bool openDropped(const QMimeData* data);
    // Asks about unsaved changes; true when the caller may go on (saved or discarded).
    bool maybeKeepChanges();

    // --- operations ---------------------------------------------------------------
    void ApplyLayout();
    void BeginWindowMove(const QPoint& globalPos);
    void HoverCaptionButton(int index);
    void CaptionButtonCommand(int index);
    void CloseOtherWindows();
    void HoverSidebarCommand(Command c);
    void ClearHoverEffects();
    bool commandHighlighted() const { return commandHighlighted_; }
    void RunSidebarCommand(Command c);
    void ApplyTibetanInterface();
    void ApplyChineseInterface();
    // Selector: 0 Tibetan, 1 Chinese, -1 neither.
    void selectLanguage(int index);
    int selectedLanguage() const { return language_; }
    void ConvertCommand();
    void RunExtensionConversion();
    void showConversionPanel(bool on);
    // Ctrl+S: saves again to the file saved to last in this run; asks where otherwise.
    bool quickSave();
    // The save dialog's entry it starts with: the document's own format (RTF for one
    // whose letters depend on fonts, whatever it was opened from).
    int proposedSaveEntry() const;
    // Escape: closes the context menu, else the conversion panel, else the extension panel.
    void closeTopmostPanel();
    void undo();
    void redo();
    // The menu of every command with its key; the caller owns it.
    QMenu* buildCommandMenu(QWidget* parent);
    void showCommandMenu();
    Picture* menuButton() const { return menuButton_; }
    // The files opened or saved lately, the latest first (at most kRecentCount).
    static constexpr int kRecentCount = 10;
    QStringList recentFiles() const { return recent_; }
    void openRecent(const QString& path);
    // Ctrl+N: an empty document (after the unsaved-changes question).
    void newDocument();
    // Ctrl+R: the document read again from its file.
    void reloadDocument();
    // The version, the licence and where the tables come from.
    void showAbout();
    // Find and replace (Ctrl+F, Ctrl+H): the bar under the editor; matches are whole
    // stacks compared in NFD.
    FindPanel* findPanel() const { return findPanel_; }
    void openFind(bool withReplace);
    void closeFind();
    // Selects the next (or previous) match, going round; false when there is none.
    bool findStep(bool backwards);
    // Replaces the selected match and selects the next.
    void replaceFound();
    // Replaces every match as one undoable step; the number replaced.
    int replaceAllFound();
    // The list of what the last conversion left unconverted (the status line's count,
    // clicked, opens it too); a row selects the next place of its item.
    void showUnconvertedList();
    UnconvertedList* unconvertedList() const { return unconverted_; }
    bool selectNextPlaceOf(const QString& item);
    // The view's zoom: so many steps up or down, 0 back to the document's own sizes.
    // The document does not change.
    void zoomView(int steps);

    // --- settings kept between runs -------------------------------------------------
    // Restores the window's place and size, language, last folder and choices.
    void restoreSettings(QSettings& settings);
    void saveSettings(QSettings& settings) const;
    // Settings written when the window closes (the program sets them; tests leave none).
    void setSettings(QSettings* settings) { settings_ = settings; }
    // The target last converted to; the conversion panel starts with it.
    std::optional<Encoding> rememberedTarget() const { return lastTarget_; }

    // The desktop session is ending: the unsaved-changes question, then the settings.
    void commitData(QSessionManager& manager);

    // --- replaceable dialogs (tests answer them without a modal loop) ---------------
    std::function<void(const QString& title, const QString& text)> informationBox;
    // Asks before an existing file is replaced; true to replace.
    std::function<bool(const QString& path)> confirmReplace;
    // Asks before plain text drops the fonts named (a list for the message); true to
    // save anyway.
    std::function<bool(const QString& fonts)> confirmFontLoss;
    enum class UnsavedAnswer { Save, Discard, Cancel };
    std::function<UnsavedAnswer()> askUnsaved;

Q_SIGNALS:
    // A long command (a conversion or the sort) ended.
    void commandFinished();
    // A document was opened (after the file was read, whatever the outcome).
    void documentOpened(bool ok);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    // Construction, one area each.
    void buildTitle();
    void buildCaptionButtons();
    void buildLanguageSelector();
    void buildFontBar();
    void buildSidebar();
    void buildEditor();
    void buildPanels();
    void buildFoot();
    void installEditing();
    void installShortcuts();
    void bindSession();

    void retranslate();
    void updateTitle();
    void layoutFoot();
    void placeEditorCloseIcon();
    // Edges of the window under a point of it, for resizing (none inside).
    Qt::Edges edgesAt(const QPoint& pos) const;
    void runOpen();
    // Shows the save dialog and saves; true when the document was written.
    bool runSave();
    bool saveTo(const QString& chosen, int filterEntry);
    // Asks before a document whose letters depend on its fonts is saved as plain text.
    bool confirmTextSave();
    // Runs a long operation with the busy state set; false when one is already running.
    bool runBusy(const std::function<void()>& work);
    void refuseWhileBusy();
    void runRoute(Encoding source, Encoding target);
    void askConfirmation(Encoding source, Encoding target);
    // After a whole-document command: the start of the document in view, caret at 0.
    void showDocumentStart();
    void showMessage(const QString& text);
    void rememberRecent(const QString& path);
    void placeFindPanel();
    UnsavedAnswer askUnsavedQuestion();
    bool askReplace(const QString& path);

    std::unique_ptr<RichTextBox> box_;
    std::unique_ptr<Session> session_;
    EditHistory* history_ = nullptr;
    EditorHost host_;
    LayoutRecord layout_;
    DocumentView* editor_ = nullptr;
    QWidget* editorArea_ = nullptr;
    Picture* editorClose_ = nullptr;
    ConversionPanel* conversion_ = nullptr;
    ExtensionPanel* extension_ = nullptr;
    ProgressStrip* strip_ = nullptr;
    CaptionLabel* status_ = nullptr;
    CaptionLabel* position_ = nullptr;
    QTimer positionTimer_;
    CaptionLabel* subtitle_ = nullptr;
    CaptionLabel* documentCaption_ = nullptr;
    QPointer<ConfirmDialog> confirm_;
    QList<SidebarRow*> rows_;
    QList<Picture*> captionButtons_;
    QList<Picture*> titles_;
    QList<OptionControl*> languages_;
    QList<CaptionLabel*> fixedCaptions_;
    CaptionLabel* fontCaption_ = nullptr;
    CaptionLabel* sizeCaption_ = nullptr;
    QComboBox* fontBox_ = nullptr;
    QComboBox* sizeBox_ = nullptr;
    IconButton* grow_ = nullptr;
    IconButton* shrink_ = nullptr;
    Picture* menuButton_ = nullptr;
    FindPanel* findPanel_ = nullptr;
    UnconvertedList* unconverted_ = nullptr;
    QStringList recent_;
    int language_ = -1;
    bool commandHighlighted_ = false;
    bool closePending_ = false;
    bool refusedWhileBusy_ = false;
    bool closeAsked_ = false;  // the unsaved-changes question was answered for this close
    QString runningPair_;
    Encoding pendingSource_ = Encoding::BZD, pendingTarget_ = Encoding::BZD;
    QString documentPath_;
    QString savedPath_;      // where Ctrl+S writes again, with its filter entry
    OutputFormat savedFormat_ = OutputFormat::Gbk;  // of the last save in this run
    int ownEntry_ = 1;  // the save entry of the format the document came in or was saved in
    std::optional<Encoding> lastTarget_;
    QSettings* settings_ = nullptr;
    // Manual move or resize where the window manager refuses an interactive one.
    bool dragging_ = false;
    QPoint dragOffset_;
    Qt::Edges resizing_;
    QRect resizeStart_;
    QPoint resizeFrom_;
};

}  // namespace varnel::ui
