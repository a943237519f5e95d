#pragma once
// The quick converter's core: a plain text file converted between a legacy encoding
// (BZD, TY, FZ, HG) and Unicode Tibetan, or between two legacy encodings, streamed in
// blocks through buffers that are reused, so memory does not grow with the file. It
// gives exactly the bytes of the full program's text -> text path, and only where that
// path would say nothing on stderr: wherever the full program would list something
// that did not convert, find bytes it cannot decode, or decide the file's kind by a
// longer judgement, the core stops with GiveUp and the caller hands the whole command
// to the full program. Nothing here uses Qt or ICU.
#include <cstdint>

namespace varnel::quick {

// Table order of QuickTables.h; Himalaya is Unicode Tibetan.
enum class Enc { BZD = 0, TY = 1, FZ = 2, HG = 3, Himalaya = 4 };
enum class OutFormat { Utf8, Utf16 };  // UTF-8 without mark; UTF-16 LE with mark
enum class Result { Done, GiveUp };

// Reads `inFd` from its start to its end and writes the converted text to `outFd`.
// After GiveUp, what was written to `outFd` is to be thrown away.
Result ConvertText(int inFd, int outFd, Enc from, Enc to, OutFormat format);

}  // namespace varnel::quick
