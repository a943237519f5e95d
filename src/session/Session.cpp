#include "Session.h"

#include "text/InterfaceTexts.h"
#include "text/RtfEscapes.h"

namespace varnel {

Session::Session(DocumentBox* editor, QObject* parent) : QObject(parent) {
    if (!editor) {
        ownEditor_ = std::make_unique<StyledBox>();
        editor = ownEditor_.get();
        CharFormat f = editor->insertionFormat();
        f.color = kNavy;  // new text in the editor is navy
        editor->setInsertionFormat(f);
    }
    editor_ = editor;
    setInterfaceLanguage(QStringLiteral("zangwen"));
    sinceYield_.start();
}

Session::~Session() = default;

void Session::setFontBox(const QString& s) {
    if (fontBox_ == s) return;
    fontBox_ = s;
    Q_EMIT fontBoxChanged(s);
}

void Session::setSizeBox(const QString& s) {
    if (sizeBox_ == s) return;
    sizeBox_ = s;
    Q_EMIT sizeBoxChanged(s);
}

void Session::setSourceChoice(int i) {
    if (i < -1 || i > 5) i = -1;
    if (source_ == i) return;
    source_ = i;
    Q_EMIT sourceChoiceChanged(i);
}

void Session::setTargetChoice(int i) {
    if (i < -1 || i > 5) i = -1;
    if (target_ == i) return;
    target_ = i;
    Q_EMIT targetChoiceChanged(i);
}

void Session::setSeparateScripts(bool on) {
    separateScripts_ = on;
    if (on) separateEncodings_ = false;
    Q_EMIT optionsChanged();
}

void Session::setSeparateEncodings(bool on) {
    separateEncodings_ = on;
    if (on) separateScripts_ = false;
    Q_EMIT optionsChanged();
}

void Session::setDedrisVariant(const QString& v) {
    if (dedrisVariant_ == v) return;
    dedrisVariant_ = v;
    Q_EMIT dedrisVariantChanged(v);
}

void Session::LoadInterfaceTexts(const QString& resourceName) {
    texts_ = varnel::LoadInterfaceTexts(resourceName);
}

void Session::setInterfaceLanguage(const QString& language) {
    language_ = language;
    LoadInterfaceTexts(language == u"zhongwen" ? QStringLiteral("JM_HZ") : QStringLiteral("JM_HIMA"));
    // A message on display is shown again in the new language, with what it names.
    if (!status_.trimmed().isEmpty()) ShowStatusText(InterfaceText(statusLine_) + statusDetail_);
    Q_EMIT interfaceLanguageChanged(language);
}

QString Session::InterfaceText(int line) const {
    return line >= 1 && line <= texts_.size() ? texts_[line - 1] : QString();
}

void Session::ShowStatusMessage(int line, const QString& detail) {
    statusLine_ = line;
    statusDetail_ = detail;
    status_ = InterfaceText(line) + detail;
    Q_EMIT statusChanged(status_);
}

void Session::ShowStatusText(const QString& text) {
    status_ = text;
    Q_EMIT statusChanged(status_);
}

void Session::ShowProgressStrip() {
    progressVisible_ = true;
    Q_EMIT progressChanged();
}

void Session::HideProgressStrip() {
    progressVisible_ = false;
    Q_EMIT progressChanged();
}

void Session::ResetProgress() {
    progressPos = 0;
    progressVisible_ = false;
    timerRunning_ = false;
    Q_EMIT progressChanged();
}

void Session::ProgressBegin(int total, int units) {
    progressTotal = total;
    if (units != 0) progressStep = float(kStripWidth) / float(units);
    timerRunning_ = true;
    markerLeft_ = -(kMarkerWidth / 2.0);
    SetProgressCaption(QStringLiteral("0%"));
}

void Session::ProgressPercent(long long done, long long total) {
    if (total <= 0) return;
    const long long p = done * 100 / total;
    SetProgressCaption(p < 101 ? QString::number(p) + u'%' : QStringLiteral("100%"));
}

void Session::ProgressFinish(bool toEnd) {
    SetProgressCaption(QStringLiteral("100%"));
    if (toEnd) {
        markerLeft_ = kStripWidth - kMarkerWidth / 2.0;
        timerRunning_ = false;
    }
    Q_EMIT progressChanged();
}

void Session::PlaceProgressMarker(double left) {
    markerLeft_ = left;
    Q_EMIT progressChanged();
}

void Session::SetProgressCaption(const QString& c) {
    if (caption_ == c) return;
    caption_ = c;
    Q_EMIT progressChanged();
}

void Session::ProgressTimerTick() {
    if (!timerRunning_) return;
    const int half = kMarkerWidth / 2;
    if (progressTotal != 0) markerLeft_ = double(progressStep) * progressPos - half;
    if (markerLeft_ >= kStripWidth - half) timerRunning_ = false;
    Q_EMIT progressChanged();
}

void Session::Yield() {
    if (!eventPump) return;
    if (sinceYield_.elapsed() < yieldIntervalMs) return;
    sinceYield_.restart();
    eventPump();
}

// ---------------------------------------------------------------------------------

void CaptureText(Session& s, DocumentBox& box) {
    if (box.length() == 0) return;
    if (s.selectionOnly) {
        s.workText = box.selText();
    } else {
        s.workText = box.text();
        box.setSelection(0, 0);
    }
}

void ShowWorkText(Session& s) {
    s.editor().clear();
    if (s.fontBox().toUpper().contains(u"HIMA"))
        BuildFontSwitchedRtf(s, s.workText);
    else
        s.editor().setText(s.workText);
}

void BuildFontSwitchedRtf(Session& s, const QString& text) {
    DocumentBox& e = s.editor();
    e.insertStyled(FontSwitchedRuns(text, e.insertionFormat()));
}

}  // namespace varnel
