#pragma once
// Reads the formats of a rich text position by position, in increasing order, at the
// cost of one step per run: the Dedris conversions walk the plain text and need the
// font and size of the character at the same position of the rich source.
#include <cstdint>

#include "text/StyledText.h"

namespace varnel {

class RunCursor {
public:
    // An unset font or size is filled from `fallback` (what the box reports for
    // unformatted text); past the end the last run's format applies, and with no runs
    // at all the fallback itself.
    RunCursor(const StyledText& rich, const CharFormat& fallback)
        : rich_(rich), fallback_(fallback), resolved_(fallback), current_(&resolved_) {
        if (rich_.runCount() > 0) enter(0);
        else end_ = INT32_MAX;
    }
    RunCursor(const RunCursor&) = delete;
    RunCursor& operator=(const RunCursor&) = delete;

    // Format of the character at pos; pos never decreases between calls.
    const CharFormat& at(int pos) {
        while (pos >= end_) {
            if (index_ + 1 >= rich_.runCount()) {
                end_ = INT32_MAX;  // the last run's format carries on
                break;
            }
            enter(index_ + 1);
        }
        return *current_;
    }
    // First position after the run that holds the last position asked for.
    int runEnd() const { return end_; }
    // First position of that run.
    int runStart() const { return index_ > 0 && index_ < rich_.runCount() ? rich_.runEnd(index_ - 1) : 0; }
    // The format of the run after the one that holds the last position asked for; null
    // when there is none.
    const CharFormat* nextRunFormat() const {
        return index_ + 1 < rich_.runCount() ? &rich_.runFormat(index_ + 1) : nullptr;
    }
    // The source's number for that run's format (see StyledText::runFormatNumber); -1
    // with no runs. Equal numbers give equal formats from at().
    int formatNumber() const { return number_; }

private:
    void enter(qsizetype i) {
        index_ = i;
        end_ = rich_.runEnd(i);
        const CharFormat& f = rich_.runFormat(i);
        number_ = rich_.runFormatNumber(i);
        if (!f.font.isEmpty() && f.size > 0) {
            current_ = &f;
        } else {
            resolved_ = f.withDefaults(fallback_);
            current_ = &resolved_;
        }
    }

    const StyledText& rich_;
    CharFormat fallback_;
    CharFormat resolved_;
    const CharFormat* current_;
    qsizetype index_ = 0;
    int end_ = 0;
    int number_ = -1;
};

}  // namespace varnel
