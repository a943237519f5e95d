#pragma once
// The main window: frameless, drawn by the program (background, border, title
// pictures, caption buttons), with the language selector, the font bar, the command
// sidebar, the editor, the two panels over it, the status line and the progress strip.
// It binds one Session: the Session holds the state, the widgets follow its signals.
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <memory>

#include "ConfirmDialog.h"
#include "ConversionPanel.h"
#include "Controls.h"
#include "EditorHost.h"
#include "ExtensionPanel.h"
#include "Layout.h"
#include "Look.h"
#include "ProgressStrip.h"
#include "session/Session.h"
#include "text/Encodings.h"
#include "text/qt/RichTextBox.h"

class QComboBox;

namespace varnel::ui {

// The sidebar's commands, top to bottom.
enum class Command { Open, Save, Convert, Extension, Sort, FontDownload, Help, Exit };
inline constexpr int kCommandCount = 8;

// One sidebar row: highlight bar, icon and caption; the whole row is the hit area.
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

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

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
    QTextEdit* editor() const { return editor_; }
    ConversionPanel* conversionPanel() const { return conversion_; }
    ExtensionPanel* extensionPanel() const { return extension_; }
    ProgressStrip* progressStrip() const { return strip_; }
    CaptionLabel* statusLine() const { return status_; }
    ConfirmDialog* confirmDialog() const { return confirm_; }  // null until first asked
    SidebarRow* sidebarRow(Command c) const { return rows_[int(c)]; }
    Picture* captionButton(int index) const { return captionButtons_[index]; }
    OptionControl* languageOption(int index) const { return languages_[index]; }
    CaptionLabel* languageFixedCaption(int index) const { return fixedCaptions_[index]; }
    CaptionLabel* fontCaption() const { return fontCaption_; }
    CaptionLabel* sizeCaption() const { return sizeCaption_; }
    QComboBox* fontBox() const { return fontBox_; }
    QComboBox* sizeBox() const { return sizeBox_; }
    Picture* titlePicture(int i) const { return titles_[i]; }
    const LayoutRecord& layoutRecord() const { return layout_; }
    // Invisible anchors of the font box and the size box, in window twips.
    static QRectF FontAnchor() { return {6120, 1530, 2235, 315}; }
    static QRectF SizeAnchor() { return {9030, 1530, 1095, 315}; }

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

    // --- replaceable dialogs (tests answer them without a modal loop) ---------------
    std::function<void(const QString& title, const QString& text)> informationBox;
    // Asks before an existing file is replaced; true to replace.
    std::function<bool(const QString& path)> confirmReplace;

Q_SIGNALS:
    // A long command (a conversion or the sort) ended.
    void commandFinished();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void build();
    void bindSession();
    void retranslate();
    void runOpen();
    void runSave();
    // Runs a long operation with the busy state set; false when one is already running.
    bool runBusy(const std::function<void()>& work);
    void refuseWhileBusy();
    void runRoute(Encoding source, Encoding target);
    void askConfirmation(Encoding source, Encoding target);

    std::unique_ptr<RichTextBox> box_;
    std::unique_ptr<Session> session_;
    EditorHost host_;
    LayoutRecord layout_;
    QTextEdit* editor_ = nullptr;
    QWidget* editorArea_ = nullptr;
    Picture* editorClose_ = nullptr;
    ConversionPanel* conversion_ = nullptr;
    ExtensionPanel* extension_ = nullptr;
    ProgressStrip* strip_ = nullptr;
    CaptionLabel* status_ = nullptr;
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
    int language_ = -1;
    bool commandHighlighted_ = false;
    bool closePending_ = false;
    bool refusedWhileBusy_ = false;
    QString runningPair_;
    Encoding pendingSource_ = Encoding::BZD, pendingTarget_ = Encoding::BZD;
    // Manual move where the window manager refuses an interactive one.
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace varnel::ui
