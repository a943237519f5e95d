#pragma once
// Code pages of RTF text: \fcharset values to Windows code pages, and decoding of
// byte runs through ICU with one converter per code page.
#include <QByteArray>
#include <QString>

#include <memory>

namespace varnel::rtf {

// The Windows code page of an \fcharset value; `fallback` for 1 (default) and unknown
// values. Charset 2 (symbol) gives kSymbolCodePage.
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

// The 8-bit code that a character of a symbol font's text stands for: U+0000..U+00FF
// their own byte, the characters code page 1252 puts at 0x80..0x9F their byte, a
// symbol font's private-use reading U+F000..U+F0FF its byte; -1 for any other.
int SymbolByteOf(char16_t c);

// Encodes `text` in `codePage`; false when a character has no form there that reads
// back as the same character.
bool EncodeInCodePage(const QString& text, int codePage, QByteArray* out);

}  // namespace varnel::rtf
