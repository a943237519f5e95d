#pragma once
// What the user chose for the next conversion: the source and the target encoding (or
// none yet), the two exclusive options, the Dedris variant written to Sambhota, and
// whether only the selection converts. The conversion panel shows these and writes
// the user's clicks here; the conversion commands read them.
#include <QObject>
#include <optional>

#include "engine/Convert.h"
#include "text/Encodings.h"

namespace varnel {

class ConversionChoices : public QObject {
    Q_OBJECT
public:
    std::optional<Encoding> source() const { return source_; }
    void setSource(std::optional<Encoding> e);
    std::optional<Encoding> target() const { return target_; }
    void setTarget(std::optional<Encoding> e);

    bool separateScripts() const { return separateScripts_; }
    bool separateEncodings() const { return separateEncodings_; }
    // Ticking one option unticks the other.
    void setSeparateScripts(bool on);
    void setSeparateEncodings(bool on);
    ConversionMode mode() const;

    DedrisVariant dedrisVariant() const { return dedrisVariant_; }
    void setDedrisVariant(DedrisVariant v);

    // Set by a command from whether the editor has a selection when it starts.
    bool selectionOnly = false;
    // Converted text is coloured navy so that the user sees what changed: the window's
    // default, a check box in the conversion panel. The command line sets it from its
    // option. After setting it, a window emits optionsChanged so that the panel follows.
    bool markConverted = true;

Q_SIGNALS:
    void sourceChanged();
    void targetChanged();
    void optionsChanged();
    void dedrisVariantChanged(varnel::DedrisVariant);

private:
    std::optional<Encoding> source_;
    std::optional<Encoding> target_;
    bool separateScripts_ = false;
    bool separateEncodings_ = false;
    DedrisVariant dedrisVariant_ = DedrisVariant::Ededris;
};

}  // namespace varnel
