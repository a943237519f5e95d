#!/usr/bin/env python3
"""Writes the document fixtures of tests/documents: text files in every encoding the
Open command reads (converted with iconv), proof files, bad files, and RTF documents
with Tibetan, Chinese, Latin, legacy and Dedris runs, converted to DOC, DOCX and ODT
with LibreOffice when --office is given. Run from any folder; files land beside this
script."""
import os, subprocess, sys, tempfile, shutil

HERE = os.path.dirname(os.path.abspath(__file__))

def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)

def iconv(text, target):
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", target], input=text.encode("utf-8"),
                          check=True, capture_output=True).stdout

TIBETAN = "བོད་ཡིག་ ཀ་ཁ་ག།\r\n中文 Latin\r\n"
LATIN = "A\r\nabc de\r\n"
BZD = "俺︽俺\r\n"          # BZD text: the tsheg is on U+FE3D
CHINESE = "中文，汉字。\r\n"
TY = "墍咢丂\r\n"            # GBK 89 80 | 86 40 | 81 40: 0x80 0x86 only inside characters

# Text with a byte-order mark.
write("utf16le-mark.txt", b"\xff\xfe" + iconv(TIBETAN, "UTF-16LE"))
write("utf16be-mark.txt", b"\xfe\xff" + iconv(TIBETAN, "UTF-16BE"))
write("utf8-mark.txt", b"\xef\xbb\xbf" + TIBETAN.encode("utf-8"))
# U+8680 is the byte pair 80 86 in UTF-16LE: still UTF-16, not a proof file.
write("utf16le-mark-8680.txt", b"\xff\xfe" + iconv("\u8680" + TIBETAN, "UTF-16LE"))
# Without mark.
write("utf16le-latin.txt", iconv(LATIN, "UTF-16LE"))
write("utf16le-tibetan.txt", iconv(TIBETAN, "UTF-16LE"))
write("utf16be-tibetan.txt", iconv(TIBETAN, "UTF-16BE"))
write("utf8-tibetan.txt", TIBETAN.encode("utf-8"))
# U+5006 is E5 80 86 in UTF-8: valid UTF-8, not a proof file.
write("utf8-5006.txt", ("倆" * 3 + TIBETAN).encode("utf-8"))
# Code page 936.
write("gbk-bzd.txt", iconv(BZD, "CP936"))
write("gbk-chinese.txt", iconv(CHINESE, "CP936"))
write("gbk-ty.txt", iconv(TY, "CP936"))
write("one-byte.txt", b"A")
write("two-bytes.txt", b"AB")
write("empty.txt", b"")
# Proof files: code page 936 with 80 86 pairs.
write("proof-bytes.txt", bytes.fromhex("418086b0a1"))
write("proof-hg.txt", b"\x80\x86" + iconv("娥啊阿", "CP936") + b"\x80\x86\r\n")
write("proof-fz.txt", b"\x80\x86" + iconv("＃碍爱", "CP936") + b"\r\n")
# Bad or odd bytes.
write("invalid-gbk.txt", b"A\x81\x20B\xff")
write("invalid-utf8.txt", b"abc \xc3\x28 \xe4\xb8")
write("lone-surrogate.txt", b"\xff\xfe\x00\xd8\x41\x00")
# UTF-8 with one Latin-1 byte (an "é" typed in another encoding), and with a zero byte
# among its first 1024 bytes: both are UTF-8.
write("utf8-bad-byte.txt", TIBETAN.encode("utf-8") + b"caf\xe9 " + TIBETAN.encode("utf-8"))
write("utf8-nul.txt", TIBETAN.encode("utf-8") + b"\x00" + TIBETAN.encode("utf-8"))
garbage = bytes((i * 151 + 7) % 256 for i in range(3000))
write("garbage.rtf", garbage)
write("garbage.doc", garbage)
write("garbage.docx", garbage)

def esc(text):
    return "".join("\\u%d?" % (ord(c) - 65536 if ord(c) > 32767 else ord(c)) if ord(c) > 127 else c
                   for c in text)

def run(font, size, text):
    return "{\\rtlch\\af%d\\afs%d\\ltrch\\loch\\f%d\\hich\\f%d\\dbch\\f%d\\fs%d %s}" % (
        font, size * 2, font, font, font, size * 2, esc(text))

FONTS = ("{\\fonttbl{\\f0\\fnil\\fcharset0 Microsoft Himalaya;}"
         "{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f2\\fnil\\fcharset0 Tahoma;}"
         "{\\f3\\fnil\\fcharset134 BZDBT;}{\\f4\\fnil\\fcharset0 Dedris-a;}}")

def rtf(body):
    return ("{\\rtf1\\ansi\\ansicpg936\\deff0" + FONTS + "\\pard\\plain " + body + "\\par}").encode("ascii")

RICH = {
    "mixed": run(0, 24, "བོད་ཡིག་") + run(1, 12, "中文") + run(2, 12, " Latin"),
    "legacy": run(3, 12, "俺︽俺") + run(1, 12, "中文") + run(2, 12, " Latin"),
    "dedris": run(4, 24, "k-") + run(2, 12, " Latin"),
}
for name, body in RICH.items():
    write(name + ".rtf", rtf(body))

if "--office" in sys.argv:
    filters = {"doc": "doc:MS Word 97", "docx": "docx:MS Word 2007 XML", "odt": "odt"}
    for name in RICH:
        for ext, flt in filters.items():
            if name != "mixed" and ext == "odt":
                continue
            with tempfile.TemporaryDirectory() as tmp:
                subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile",
                                "--headless", "--convert-to", flt, "--outdir", tmp,
                                os.path.join(HERE, name + ".rtf")], check=True, capture_output=True,
                               env=dict(os.environ, HOME=tmp, LANG="C.UTF-8"))
                shutil.copy(os.path.join(tmp, name + "." + ext), os.path.join(HERE, name + "." + ext))
