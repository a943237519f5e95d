#pragma once
// Code pages of RTF text: \fcharset values to Windows code pages, and decoding of
// byte runs through ICU with one converter per code page.
#include <QByteArray>
#include <QString>

#include <memory>

namespace varnel::rtf {

// The Windows code page of an \fcharset value; `fallback` for 1 (default) and unknown
// values. Charset 2 (symbol) gives kSymbolCodePage, decoded by SymbolCharacter.
int CodePageOfCharset(int charset, int fallback);
inline constexpr int kSymbolCodePage = 42;

// Decodes byte runs; keeps one open ICU converter per code page it has met.
class ByteDecoder {
public:
    ByteDecoder();
    ~ByteDecoder();
    ByteDecoder(const ByteDecoder&) = delete;
    ByteDecoder& operator=(const ByteDecoder&) = delete;

    // Appends the characters of `bytes` in `codePage` to `out`. Unknown code pages are
    // read as windows-1252; symbol fonts keep the byte values.
    void decode(const char* bytes, int n, int codePage, QString& out);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A symbol font's 8-bit codes as characters: 0x80..0x9F as code page 1252 reads them
// (the five bytes it leaves undefined as the C1 controls of the same value), every
// other byte as the character of its value.
char16_t SymbolCharacter(unsigned char code);
// The code whose SymbolCharacter is `c`; -1 when none is.
int SymbolByteOf(char16_t c);

// Encodes `text` in `codePage`; false when a character has no form there that reads
// back as the same character.
bool EncodeInCodePage(const QString& text, int codePage, QByteArray* out);

}  // namespace varnel::rtf
