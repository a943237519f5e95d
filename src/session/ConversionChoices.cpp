/*
 * Each setter stores the choice and emits a signal so the panel follows; source, target and Dedris
 * variant signal only on a real change, while the two exclusive options signal optionsChanged on
 * every call.
 */
#include "ConversionChoices.h"

namespace varnel {

void ConversionChoices::setSource(std::optional<Encoding> e) {
    if (source_ == e) return;
    source_ = e;
    Q_EMIT sourceChanged();
}

void ConversionChoices::setTarget(std::optional<Encoding> e) {
    if (target_ == e) return;
    target_ = e;
    Q_EMIT targetChanged();
}

void ConversionChoices::setSeparateScripts(bool on) {
    separateScripts_ = on;
    if (on) separateEncodings_ = false;
    Q_EMIT optionsChanged();
}

void ConversionChoices::setSeparateEncodings(bool on) {
    separateEncodings_ = on;
    if (on) separateScripts_ = false;
    Q_EMIT optionsChanged();
}

// Separate encodings is checked first, though the setters never leave both options set.
ConversionMode ConversionChoices::mode() const {
    return separateEncodings_ ? ConversionMode::SeparateEncodings
           : separateScripts_ ? ConversionMode::SeparateScripts
                              : ConversionMode::Plain;
}

void ConversionChoices::setDedrisVariant(DedrisVariant v) {
    if (dedrisVariant_ == v) return;
    dedrisVariant_ = v;
    Q_EMIT dedrisVariantChanged(v);
}

}  // namespace varnel
