#pragma once
// The headless state that the window shows and that conversions, documents and the
// sort read and write: the font and size boxes, the source and target choice, the
// conversion options, WorkText, the status line, the progress values and the editor.
// The window binds these to widgets through the signals; the command-line converter
// and the tests use a Session bare, with a StyledBox as editor.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "engine/Report.h"
#include "text/DocumentBox.h"

namespace varnel {

// Design width of the progress strip and of its marker, in twips.
inline constexpr int kStripWidth = 5805;
inline constexpr int kMarkerWidth = 660;

class Session : public QObject {
    Q_OBJECT
public:
    // With no editor given, the session owns a StyledBox that starts empty in
    // "Microsoft Himalaya" 24, as the window's editor does.
    explicit Session(DocumentBox* editor = nullptr, QObject* parent = nullptr);
    ~Session() override;

    DocumentBox& editor() { return *editor_; }
    const DocumentBox& editor() const { return *editor_; }

    // --- boxes and choices --------------------------------------------------------
    QString fontBox() const { return fontBox_; }
    void setFontBox(const QString& s);
    QString sizeBox() const { return sizeBox_; }
    void setSizeBox(const QString& s);
    int sourceChoice() const { return source_; }   // Encoding index 0..5, -1 none
    void setSourceChoice(int i);
    int targetChoice() const { return target_; }   // Encoding index 0..5, -1 none
    void setTargetChoice(int i);
    bool separateScripts() const { return separateScripts_; }
    bool separateEncodings() const { return separateEncodings_; }
    // Ticking one option unticks the other.
    void setSeparateScripts(bool on);
    void setSeparateEncodings(bool on);
    QString dedrisVariant() const { return dedrisVariant_; }
    void setDedrisVariant(const QString& v);

    bool selectionOnly = false;
    bool fontCheckPending = false;
    QString workText;

    // --- interface texts and the status line -------------------------------------
    QString interfaceLanguage() const { return language_; }  // "zangwen", "zhongwen"
    void LoadInterfaceTexts(const QString& resourceName);
    void setInterfaceLanguage(const QString& language);      // loads JM_HIMA / JM_HZ
    QString InterfaceText(int line) const;
    void ShowStatusMessage(int line, const QString& detail = QString());
    void ShowStatusText(const QString& text);
    void BlankStatus() { ShowStatusText(QStringLiteral(" ")); }
    QString statusText() const { return status_; }
    int statusMessageLine() const { return statusLine_; }

    // --- progress --------------------------------------------------------------------
    int progressTotal = 0;
    float progressStep = 0;
    int progressPos = 0;
    QString progressCaption() const { return caption_; }
    bool progressVisible() const { return progressVisible_; }
    bool progressTimerRunning() const { return timerRunning_; }
    double markerLeft() const { return markerLeft_; }
    void ShowProgressStrip();
    void HideProgressStrip();
    void ResetProgress();
    void ProgressBegin(int total, int units);
    void ProgressPercent(long long done, long long total);
    void ProgressFinish(bool toEnd);
    void PlaceProgressMarker(double left);
    void SetProgressCaption(const QString& c);
    // One tick of the 500 ms timer: places the marker from ProgressPos.
    void ProgressTimerTick();

    // Lets pending interface events run, at most every ~30 ms. The window installs the
    // event pump; headless it does nothing.
    void Yield();
    std::function<void()> eventPump;
    int yieldIntervalMs = 30;  // tests set 0 to let events run at every yield

    // Set while a conversion or sort runs; other commands are refused meanwhile.
    bool busy = false;
    // Set by the window to stop the conversion that is running; it then leaves the
    // document as it was.
    bool cancelRequested = false;
    // What the last conversion did not convert, positions in the editor.
    ConversionReport lastReport;

Q_SIGNALS:
    void fontBoxChanged(const QString&);
    void sizeBoxChanged(const QString&);
    void sourceChoiceChanged(int);
    void targetChoiceChanged(int);
    void optionsChanged();
    void dedrisVariantChanged(const QString&);
    void statusChanged(const QString&);
    void interfaceLanguageChanged(const QString&);
    void progressChanged();

private:
    std::unique_ptr<DocumentBox> ownEditor_;
    DocumentBox* editor_;
    QString fontBox_ = QStringLiteral("Microsoft Himalaya");
    QString sizeBox_ = QStringLiteral("24");
    int source_ = -1;
    int target_ = -1;
    bool separateScripts_ = false;
    bool separateEncodings_ = false;
    QString dedrisVariant_ = QStringLiteral("Ededris");
    QString language_;
    QStringList texts_;
    QString status_;
    int statusLine_ = 1;
    QString statusDetail_;  // what the message names (a path, a count), kept for a language switch
    QString caption_;
    bool progressVisible_ = false;
    bool timerRunning_ = false;
    double markerLeft_ = 0;
    QElapsedTimer sinceYield_;
};

// Copies the box's selected text (SelectionOnly set) or its whole text into WorkText;
// the box's selection is then left empty at 0. An empty box changes nothing.
void CaptureText(Session& s, DocumentBox& box);
// Empties the editor and shows WorkText: as font-switched runs when the font box
// names a Himalaya font, otherwise as plain text.
void ShowWorkText(Session& s);
// Inserts font-switched runs of `text` at the editor's selection.
void BuildFontSwitchedRtf(Session& s, const QString& text);

}  // namespace varnel
