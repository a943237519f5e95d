#include "FontBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <cmath>

#include "EditHistory.h"
#include "EditingCommands.h"
#include "session/Session.h"
#include "text/DocumentBox.h"
#include "text/Encodings.h"

namespace varnel::ui {

namespace {
const QString kJbhg = QStringLiteral("JBHGZWBZ");

QString FontBoxText(const EditorHost& host) {
    return host.fontBox ? host.fontBox->currentText() : host.session->doc.fontBox();
}
QString SizeBoxText(const EditorHost& host) {
    return host.sizeBox ? host.sizeBox->currentText() : host.session->doc.sizeBox();
}
}  // namespace

bool ParseFontSize(const QString& text, double* out) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !(v > 0) || v > 1638) return false;
    *out = v;
    return true;
}

QStringList SizeList() {
    return {QStringLiteral("6"),  QStringLiteral("7"),  QStringLiteral("8"),  QStringLiteral("9"),
            QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"),
            QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
            QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"), QStringLiteral("28"),
            QStringLiteral("36"), QStringLiteral("42"), QStringLiteral("48"), QStringLiteral("72")};
}

QString FamilyName(const QString& listed) {
    // A family offered by several foundries is listed once per foundry, as
    // "Name [foundry]"; documents and the font box name the family alone.
    const qsizetype bracket = listed.lastIndexOf(QStringLiteral(" ["));
    return bracket > 0 && listed.endsWith(u']') ? listed.left(bracket) : listed;
}

QStringList FontFamilies() {
    QStringList out;
    for (const QString& listed : QFontDatabase::families()) {
        const QString f = FamilyName(listed);
        if (!f.startsWith(u'@') && !out.contains(f)) out << f;
    }
    std::sort(out.begin(), out.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

void FillFontLists(EditorHost& host) {
    if (!host.session) return;
    const QStringList families = FontFamilies();
    if (families.contains(kJbhg)) HgFontName() = kJbhg;
    if (host.fontBox) {
        host.fontBox->clear();
        host.fontBox->addItems(families);
        host.fontBox->setEditText(QString(kHimalayaFont));
    }
    host.session->doc.setFontBox(kHimalayaFont);
    if (host.sizeBox) {
        host.sizeBox->clear();
        host.sizeBox->addItems(SizeList());
        host.sizeBox->setEditText(QStringLiteral("24"));
    }
    host.session->doc.setSizeBox(QStringLiteral("24"));
}

void ApplyFontPick(EditorHost& host) {
    if (!host.session) return;
    HistoryStep step(host.history);
    PullSelection(host);
    DocumentBox& box = host.session->editor();
    // The pick changes the font alone; the sizes stay as they are.
    const QString font = FontBoxText(host);
    if (!font.isEmpty()) {
        box.setSelFontName(font);
        host.session->doc.setFontBox(font);
    }
    PushSelection(host);
}

void ApplySizePick(EditorHost& host) {
    if (!host.session) return;
    HistoryStep step(host.history);
    PullSelection(host);
    const QString text = SizeBoxText(host);
    double size = 0;
    if (ParseFontSize(text, &size)) {
        host.session->editor().setSelFontSize(size);
        host.session->doc.setSizeBox(text);
    }
    PushSelection(host);
}

int ScaledHalfPoints(int halfPoints, double d) {
    if (halfPoints < 0 || halfPoints > 999) return halfPoints;
    return int(std::floor(double(halfPoints) * (1.0 + d)));
}

void ScaleDocumentSizes(DocumentBox& box, double d) {
    // Sizes are scaled as half-points, the unit documents store them in, so that
    // 12 pt grows to 14 and shrinks to 9.5 as the RTF sizes 24 -> 28 and 19 do.
    const double fallback = box.defaultFormat().size;
    auto scale = [&](CharFormat& c) {
        const double points = c.size > 0 ? c.size : fallback;
        if (!(points > 0)) return;
        const int n = int(std::lround(points * 2));
        const int m = ScaledHalfPoints(n, d);
        if (m != n && m > 0) c.size = m / 2.0;
    };
    // The format new text takes is scaled from its value before the document changes,
    // so a box that derives it from the text is not scaled twice.
    CharFormat at = box.insertionFormat();
    scale(at);
    if (box.length() > 0) box.formatRange(0, box.length(), scale);
    box.setInsertionFormat(at);
}

void ScaleDocumentSizes(EditorHost& host, double d) {
    if (!host.session || host.session->busy) return;
    // A book-sized document is rebuilt on a worker: the window stays busy and the
    // editor read-only meanwhile, so nothing typed is lost in the swap.
    Session& s = *host.session;
    const auto scale = [&] {
        HistoryStep step(host.history, EditHistory::Scope::WholeDocument);
        PullSelection(host);
        ScaleDocumentSizes(s.editor(), d);
        PushSelection(host);
    };
    if (host.runCommand) {
        host.runCommand(scale);
        return;
    }
    s.busy = true;
    const bool readOnly = host.editor && host.editor->isReadOnly();
    if (host.editor) host.editor->setReadOnly(true);
    scale();
    if (host.editor) host.editor->setReadOnly(readOnly);
    s.busy = false;
}

}  // namespace varnel::ui
