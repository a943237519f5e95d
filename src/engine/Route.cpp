/*
 * Picks and runs the one or two conversion steps that take the editor's text from one encoding to
 * another. A legacy or Sambhota source goes through Unicode, and the first step's result reaches
 * the second step through a HandOver. A Himalaya source needs only one step.
 */
#include "Route.h"

#include "engine/Sambhota.h"

namespace varnel {
namespace {

bool IsLegacy(Encoding e) {
    return e == Encoding::BZD || e == Encoding::TY || e == Encoding::FZ || e == Encoding::HG;
}

}  // namespace

bool RunRoute(Session& s, Encoding source, Encoding target) {
    if (source == target) return false;
    // The earlier busy flag is put back at the end rather than cleared, so a route run inside
    // another busy operation leaves the session busy.
    const bool wasBusy = s.busy;
    s.busy = true;
    s.ShowStatusText(PairCode(source, target));
    HandOver between;
    bool ran = true;
    if (IsLegacy(source)) {
        // finalStep is set before the first step of each branch: true when that step writes into
        // the editor, false when it hands its result on.
        if (target == Encoding::Himalaya) {
            s.finalStep = true;
            ConvertLegacyToUnicode(s, source, CanonicalFont(source), nullptr);
        } else {
            s.finalStep = false;
            ConvertLegacyToUnicode(s, source, CanonicalFont(source), &between);
            if (IsLegacy(target)) ConvertUnicodeToLegacy(s, target, CanonicalFont(target), &between);
            else ConvertUnicodeToSambhota(s, &between);
        }
    } else if (source == Encoding::Himalaya) {
        s.finalStep = true;
        if (IsLegacy(target)) ConvertUnicodeToLegacy(s, target, CanonicalFont(target), nullptr);
        else ConvertUnicodeToSambhota(s, nullptr);
    } else if (source == Encoding::Sambhota) {
        if (target == Encoding::Himalaya) {
            s.finalStep = true;
            ConvertSambhotaToUnicode(s, nullptr);
        } else {
            s.finalStep = false;
            ConvertSambhotaToUnicode(s, &between);
            ConvertUnicodeToLegacy(s, target, CanonicalFont(target), &between);
        }
    } else {
        ran = false;
    }
    s.busy = wasBusy;
    return ran;
}

}  // namespace varnel
