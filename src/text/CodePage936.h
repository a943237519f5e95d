#pragma once
// Code page 936 (GBK) through ICU's "windows-936" converter.
#include <QByteArray>
#include <QString>

namespace varnel {

QString DecodeGbk(const QByteArray& bytes);
// Characters the code page cannot hold become "?"; their count goes to *lost.
QByteArray EncodeGbk(const QString& text, int* lost = nullptr);
// The code page's form of one UTF-16 code unit: 0 not representable, 1 single byte,
// 2 double byte (its second byte in *second).
int GbkForm(char16_t unit, unsigned char* second = nullptr);

}  // namespace varnel
