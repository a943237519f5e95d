#pragma once
// The quick converter's core: a plain text file converted between a legacy encoding
// (BZD, TY, FZ, HG) and Unicode Tibetan, or between two legacy encodings, streamed in
// blocks through buffers that are reused, so memory does not grow with the file. It
// gives exactly the bytes of the full program's text -> text path, and only where that
// path would say on stderr nothing but its count of what did not convert: wherever
// the full program would find bytes it cannot decode, or decide the file's kind by a
// longer judgement, the core stops with GiveUp and the caller hands the whole command
// to the full program. Nothing here uses Qt or ICU.
#include <cstdint>
#include <string>
#include <unordered_set>

namespace varnel::quick {

// Table order of QuickTables.h; Himalaya is Unicode Tibetan.
enum class Enc { BZD = 0, TY = 1, FZ = 2, HG = 3, Himalaya = 4 };
enum class OutFormat { Utf8, Utf16 };  // UTF-8 without mark; UTF-16 LE with mark
enum class Result { Done, GiveUp };

// What did not convert, counted as the full program counts it for its summary.
struct Unconverted {
    std::unordered_set<std::u16string> distinct;
    uint64_t occurrences = 0;
    uint64_t units = 0;  // every occurrence counted
    void add(const char16_t* p, size_t n) {
        distinct.emplace(p, n);
        ++occurrences;
        units += n;
    }
};

// Reads `inFd` from its start to its end and writes the converted text to `outFd`.
// After GiveUp, what was written to `outFd` is to be thrown away. *converted: whether
// any character was mapped (false: the text may have come out as it went in).
Result ConvertText(int inFd, int outFd, Enc from, Enc to, OutFormat format, Unconverted* unconverted,
                   bool* converted);

}  // namespace varnel::quick
