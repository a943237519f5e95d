#!/usr/bin/env python3
"""Writes the interface texts and their names:

  resources/JM_HZ.txt, resources/JM_HIMA.txt   the lines in Chinese and in Tibetan, UTF-16LE
                                               with byte-order mark, every line ended by CR LF
  src/text/InterfaceLines.h                    a named constant for every line number

Line n of a table is text n. Lines 1 to 73 keep their numbers; lines the program added
later follow them. Lines marked Unused are referred to by nothing and may be given new
texts."""
import os

LINES = {
    1: ("Open", "打开文件", "ཡིག་ཆ་ཁ་ཕྱེ།"),
    2: ("Save", "保存文件", "ཡིག་ཆ་ཉར།"),
    3: ("Convert", "藏文转换", "ཡི་གེ་བརྗེ།"),
    4: ("Sort", "藏文排序", "ཀ་ཕྲེང་སྒྲིག"),
    5: ("CannotOpen", "无法打开文件：", "ཡིག་ཆ་ཁ་ཕྱེ་མ་ཐུབ། "),
    6: ("Help", "帮助", "རོགས་རམ།"),
    7: ("Exit", "退出", "སྒོ་རྒྱག"),
    8: ("TibetanOption", "藏文", "བོད་ཡིག"),
    9: ("ChineseOption", "中文", "རྒྱ་ཡིག"),
    10: ("Bzd", "班智达", "པཎྜི་ཏ"),
    11: ("Ty", "同元", "དོན་ཡོད།"),
    12: ("Fz", "方正", "ཧྥང་ཀྲིང་།"),
    13: ("Hg", "华光", "ཧྭ་ཀོང་།"),
    14: ("Himalaya", "Himalaya", "ཧི་མ་ལ་ཡ།"),
    15: ("Tmw", "Tibetan Machine Web", "Tibetan Machine Web"),
    16: ("Tm", "Tibetan Machine", "Tibetan Machine"),
    17: ("Sambhota1", "Sambhota 1.0", "སཾ་བྷོ་ཊ། 1.0"),
    18: ("LTibetan", "LTibetan", "LTibetan"),
    19: ("Tcrc", "TCRC Bod-Yig", "TCRC བོད་ཡིག"),
    20: ("Cut", "剪切", "དྲ།"),
    21: ("Copy", "复制", "བཤུ།"),
    22: ("Paste", "粘贴", "གླན།"),
    23: ("Delete", "删除", "གསུབ།"),
    24: ("SelectAll", "全选", "ཧྲིལ་འདེམས།"),
    25: ("FontAndSize", "字体字号", "ཡིག་ཚུགས་དང་འབྲུ་ཚད།"),
    26: ("FontCaption", "字体", "ཡིག་ཚུགས།"),
    27: ("SizeCaption", "字号", "འབྲུ་ཚད།"),
    28: ("ProductName", "Varnel", "Varnel"),
    # New messages of this program (free lines 29 to 38).
    29: ("CannotSave", "无法保存文件：", "ཡིག་ཆ་ཉར་མ་ཐུབ། "),
    30: ("TooLarge", "文件超过100 MB，请用 varnel-convert 转换：", "ཡིག་ཆ་ MB 100 ལས་ཆེ། varnel-convert ཡིས་སྒྱུར་རོགས། "),
    31: ("NoLibreOffice", "未找到 LibreOffice，请安装 libreoffice-writer-nogui", "LibreOffice མ་རྙེད། libreoffice-writer-nogui སྒྲིག་འཇུག་གནང་རོགས།"),
    32: ("LibreOfficeFailed", "LibreOffice 转换失败：", "LibreOffice ཡིས་བསྒྱུར་མ་ཐུབ། "),
    33: ("LostToGbk", "GBK无法保存的字符已写为“?”，字符数：", "ཡི་གེ་འདི་དག་GBKནང་ཉར་མི་ཐུབ་པས་“?”བྲིས། "),
    34: ("Busy", "正在处理，请稍候……", "ལས་ཀ་བྱེད་བཞིན་ཡོད། ཏོག་ཙམ་སྒུག་རོགས།"),
    35: ("Saved", "文件已保存：", "ཡིག་ཆ་ཉར་ཟིན། "),
    36: ("NotRtf", "不是可读的RTF文件：", "RTFཡིག་ཆ་ཀློག་མི་ཐུབ། "),
    37: ("EmptyFile", "文件为空：", "ཡིག་ཆ་སྟོང་པ་རེད། "),
    38: ("CannotConvert", "无法转换：", "བསྒྱུར་མ་ཐུབ། "),
    39: ("Ewts", "EWTS 威利转写", "EWTS ལ་ཏིན་ཡིག་འགྱུར།"),
    40: ("NextUnconverted", "下一个未转换项", "མ་འགྱུར་བ་རྗེས་མ།"),
    41: ("SourceHeading", "原编码类型", "སྔ་མའི་ཡི་གེའི་རིགས།"),
    42: ("TargetHeading", "目标文本类型", "དགོས་པའི་ཡི་གེའི་རིགས།"),
    43: ("ConfirmFirst", "经自动识别，原编码类型为", "རྩ་སྒྲུབ་ཀྱིས་དཔྱད་པས་སྔ་མའི་ཡི་གེའི་རིགས་དེ་"),
    44: ("ConfirmSecond", "仍继续转换吗？", "རེད། མུ་མཐུད་སྒྱུར་དགོས་སམ།"),
    45: ("Sambhota", "Sambhota", "སཾ་བྷོ་ཊ།"),
    46: ("Cancelled", "已取消，文件未改变", "བཀག་ཟིན། ཡིག་ཆ་མ་འགྱུར།"),
    47: ("Continue", "继续", "མུ་མཐུད།"),
    48: ("Credit", "Varnel 由其开发者编写，以 GPL-3.0-or-later 发布", "Varnel ནི་GPL-3.0-or-laterའོག་ཁྱབ་བསྒྲགས་བྱས།"),
    49: ("SameEncoding", "文件格式相同，不必转换！", "ཡིག་ཆ་གཅིག་པས་སྒྱུར་མི་དགོས།"),
    50: ("Cancel", "取消", "བཤོལ།"),
    51: ("HgProofOpened", "华光小样文件已经转换为txt纯文本", "ཧྭ་ཀོང་རྣམ་པ་དེ་txtཡིག་རྐྱང་ལ་བསྒྱུར་ཟིན།"),
    52: ("FzProofOpened", "方正小样文件已经转换为txt纯文本", "ཧྥང་ཀྲིང་རྣམ་པ་དེ་txtཡིག་རྐྱང་ལ་བསྒྱུར་ཟིན།"),
    53: ("Unused53", "保存转换结果吗？", "བསྒྱུར་འབྲས་ཉར་དགོས་སམ།"),
    54: ("FontDownload", "字库下载", "ཡིག་མཛོད་ལེན་པ།"),
    # New message of this program (free line 55).
    55: ("CannotOpenKind", "无法打开此类文件：", "ཡིག་ཆའི་རིགས་འདི་ཁ་ཕྱེ་མི་ཐུབ། "),
    56: ("DocFile", "DOC文件", "DOCཡིག་ཆ།"),
    57: ("RtfFile", "RTF文件", "RTFཡིག་ཆ།"),
    58: ("UnicodeFile", "Unicode文件", "Unicodeཡིག་ཆ།"),
    59: ("BigEndianFile", "UTF-16大端文件", "UTF-16 (BE)ཡིག་ཆ།"),
    60: ("Utf8File", "UTF-8文件", "UTF-8ཅན་ཡིག་ཆ།"),
    61: ("UnicodeNoMarkFile", "Unicode无文件头文件", "Unicodeཁ་བྱང་མེད་པའི་ཡིག་ཆ།"),
    62: ("BigEndianNoMarkFile", "UTF-16大端无文件头文件", "UTF-16 (BE)ཁ་བྱང་མེད་པའི་ཡིག་ཆ།"),
    63: ("TxtFile", "普通txt文件", "txtདཀྱུས་མའི་ཡིག་ཆ།"),
    64: ("UnicodePasted", "Unicode藏文文本", "Unicodeབོད་ཡིག་ཡིག་རྐྱང་།"),
    65: ("PlainPasted", "文本", "ཡི་གེ་རྐྱང་པ།"),
    66: ("RtfPasted", "RTF格式文本", "RTFའགྲོས་ཅན་ཡིག་རྐྱང་།"),
    67: ("SeparateScripts", "区分藏汉英编码", "བོད་རྒྱ་དབྱིན་གསུམ་སོ་སོར་དབྱེ། "),
    68: ("SeparateEncodings", "区分多种编码", "བོད་ཡིག་འདྲ་མིན་སོ་སོར་དབྱེ།  "),
    69: ("Extension", "转换扩展", "ཁ་སྐོང་སྒྱུར་བ།"),
    70: ("ExtensionAToBasic", "藏文编码扩充集A-->基本集(Himalaya)", "བོད་ཡིག་ཨང་རིམ་ཁ་སྐོང་ཅན།A-->རྩ་བ་ཅན།(ཧི་མ་ལ་ཡ།)"),
    71: ("BasicToExtensionA", "基本集(Himalaya)-->藏文编码扩充集A", "རྩ་བ་ཅན།(ཧི་མ་ལ་ཡ།)-->བོད་ཡིག་ཨང་རིམ་ཁ་སྐོང་ཅན།A"),
    72: ("HgATibetanToJbhg", "华光A-Tibetan-->JBHGZWBZ", "ཧྭ་ཀོང་།A-Tibetan-->JBHGZWBZ"),
    73: ("HgJbhgToATibetan", "华光JBHGZWBZ-->A-Tibetan", "ཧྭ་ཀོང་།JBHGZWBZ-->A-Tibetan"),
    # Lines of the desktop window: titles, questions, the undo items, names for
    # assistive tools. %1 stands for a file's path where a line has it.
    74: ("Notice", "提示", "གསལ་བརྡ།"),
    75: ("ChooseTarget", "请选择目标编码类型！", "དགོས་པའི་ཡི་གེའི་རིགས་འདེམས་རོགས།"),
    76: ("UnsavedQuestion", "文档的修改尚未保存。要先保存吗？", "ཡིག་ཆའི་བཟོ་བཅོས་ད་དུང་ཉར་མེད། སྔོན་ལ་ཉར་དགོས་སམ།"),
    77: ("Discard", "不保存", "མི་ཉར།"),
    78: ("ReplaceQuestion", "“%1”已经存在。要替换它吗？", "“%1”ཡོད་ཟིན། དེའི་ཚབ་བརྗེ་དགོས་སམ།"),
    79: ("Replace", "替换", "ཚབ་བརྗེ།"),
    80: ("NoHandler", "没有能打开它的程序，请手动打开：", "ཁ་ཕྱེ་ཐུབ་པའི་མཉེན་ཆས་མ་རྙེད། ལག་པས་ཁ་ཕྱེ་རོགས། "),
    81: ("Undo", "撤销", "ཕྱིར་འཐེན།"),
    82: ("Redo", "重做", "བསྐྱར་བཟོ།"),
    83: ("Subtitle", "藏文编码转换工具", "བོད་ཡིག་ཨང་སྒྲིག་སྒྱུར་ཆས།"),
    84: ("Minimise", "最小化", "ཆུང་དུ་གཏོང་།"),
    85: ("Maximise", "最大化", "ཆེ་ཤོས་སུ་གཏོང་།"),
    86: ("Restore", "还原", "སླར་གསོ།"),
    87: ("Close", "关闭", "ཁ་རྒྱག"),
    88: ("Grow", "放大字号", "འབྲུ་ཚད་ཆེ་རུ་གཏོང་།"),
    89: ("Shrink", "缩小字号", "འབྲུ་ཚད་ཆུང་དུ་གཏོང་།"),
    90: ("Untitled", "未命名", "མིང་མེད།"),
    91: ("Document", "文档", "ཡིག་ཆ།"),
    92: ("UndecodableBytes", "无法解码的字节数：", "ཀློག་མ་ཐུབ་པའི་བྱེ་ཊ་གྲངས། "),
    93: ("EndedEarly", "文档提前结束，已转换能读出的部分：", "ཡིག་ཆ་མཇུག་མ་རྫོགས་པར་ཆད་འདུག ཀློག་ཐུབ་པ་བསྒྱུར་ཟིན། "),
    94: ("Unconverted", "未能转换的字符数：", "བསྒྱུར་མ་ཐུབ་པའི་ཡི་གེའི་གྲངས། "),
    # The save question, the file types of the open and save dialogs, the view zoom
    # and the window's menu. %1 stands for a list of font names where a line has it.
    95: ("TextLosesFonts", "纯文本不保存字体，这些字体决定着文字的含义，保存后将丢失：%1。仍要保存为纯文本吗？",
         "ཡིག་རྐྱང་ནང་ཡིག་ཚུགས་མི་ཉར། ཡི་གེའི་དོན་ཐག་གཅོད་མཁན་གྱི་ཡིག་ཚུགས་འདི་དག་བརླག་འགྲོ། %1 ། ད་དུང་ཡིག་རྐྱང་དུ་ཉར་དགོས་སམ།"),
    96: ("SaveAsText", "保存为纯文本", "ཡིག་རྐྱང་དུ་ཉར།"),
    97: ("FilterAllSupported", "所有支持的文档", "ཁ་ཕྱེ་ཐུབ་པའི་ཡིག་ཆ་ཡོངས།"),
    98: ("FilterRtf", "RTF文档", "RTFཡིག་ཆ།"),
    99: ("FilterDoc", "Word 97文档", "Word 97ཡིག་ཆ།"),
    100: ("FilterUnicodeText", "Unicode文本（UTF-16、UTF-8）", "Unicodeཡིག་རྐྱང་། (UTF-16, UTF-8)"),
    101: ("FilterUtf16Text", "Unicode文本（UTF-16）", "Unicodeཡིག་རྐྱང་། (UTF-16)"),
    102: ("FilterGbkText", "GBK文本", "GBKཡིག་རྐྱང་།"),
    103: ("FilterDocx", "Word 2007文档", "Word 2007ཡིག་ཆ།"),
    104: ("FilterOdt", "OpenDocument文档", "OpenDocumentཡིག་ཆ།"),
    105: ("FilterAllFiles", "所有文件", "ཡིག་ཆ་ཚང་མ།"),
    106: ("DocxFile", "DOCX文件", "DOCXཡིག་ཆ།"),
    107: ("OdtFile", "ODT文件", "ODTཡིག་ཆ།"),
    108: ("NotText", "不是文本文档，未打开：", "ཡི་གེའི་ཡིག་ཆ་མིན་པས་ཁ་མ་ཕྱེ། "),
    109: ("ZoomIn", "放大显示", "མཐོང་ཚད་ཆེ་རུ་གཏོང་།"),
    110: ("ZoomOut", "缩小显示", "མཐོང་ཚད་ཆུང་དུ་གཏོང་།"),
    111: ("ZoomReset", "原始显示大小", "མཐོང་ཚད་སྔར་བཞིན།"),
    112: ("NothingUnconverted", "没有未转换项", "མ་འགྱུར་བ་མེད།"),
    113: ("Menu", "菜单", "ལས་འདེམས།"),
    114: ("ContextMenuItem", "右键菜单", "ལས་འདེམས་ཆུང་བ།"),
    115: ("RecentFiles", "最近打开的文件", "ཉེ་ཆར་ཁ་ཕྱེ་བའི་ཡིག་ཆ།"),
    116: ("SaveAs", "另存为……", "མིང་གཞན་གྱིས་ཉར།"),
    117: ("NoRecentFiles", "（无）", "(མེད།)"),
    # Find and replace.
    118: ("Find", "查找", "འཚོལ།"),
    119: ("FindWhat", "查找内容", "འཚོལ་ཡུལ།"),
    120: ("ReplaceWith", "替换为", "ཚབ་ཏུ་འཇུག་རྒྱུ།"),
    121: ("FindPrevious", "上一个", "སྔ་མ།"),
    122: ("FindNext", "下一个", "རྗེས་མ།"),
    123: ("ReplaceAll", "全部替换", "ཚང་མ་ཚབ་བརྗེ།"),
    124: ("NotFound", "找不到：", "རྙེད་མ་སོང་། "),
    125: ("ReplacedCount", "已替换的处数：", "ཚབ་བརྗེས་པའི་གྲངས། "),
    # The caret's place and the document's size at the foot of the window.
    126: ("LineColumn", "第%1行，第%2列", "ཐིག་ཕྲེང་%1 སྟར་པ་%2"),
    127: ("CharacterCount", "%1个字符", "ཡི་གེ་%1"),
    # More commands of the menu.
    128: ("About", "关于", "སྐོར།"),
    129: ("NewDocument", "新建", "གསར་བཟོ།"),
    130: ("Reload", "重新载入", "བསྐྱར་དུ་ཀློག"),
    131: ("Print", "打印", "པར་དུ་བསྐྲུན།"),
    132: ("ExportPdf", "导出为PDF", "PDFལ་ཕྱིར་འདོན།"),
    133: ("Version", "版本：", "པར་གཞི། "),
    # The list of what did not convert.
    134: ("UnconvertedList", "未转换项列表", "མ་འགྱུར་བའི་ཐོ།"),
    135: ("ItemText", "文字", "ཡི་གེ"),
    136: ("ItemCodePoints", "码位", "ཨང་རྟགས།"),
    137: ("ItemCount", "次数", "ཐེངས་གྲངས།"),
    138: ("TablesOrigin", "转换表源自以 GPL-3 许可发布的数据，详见手册的“关于”一节。",
          "བསྒྱུར་བའི་རེའུ་མིག་རྣམས་ GPL-3 འོག་ཁྱབ་བསྒྲགས་བྱས་པའི་གཞི་གྲངས་ལས་བྱུང་། ཞིབ་ཕྲ་ལག་དེབ་ཀྱི་«སྐོར།»ལ་ལྟོས།"),
    # The transliteration of the list of other encodings.
    139: ("Acip", "ACIP 转写", "ACIP ལ་ཏིན་ཡིག་འགྱུར།"),
    # The conversion panel's choice to colour converted text.
    140: ("MarkConverted", "转换后的文字标为深蓝色", "བསྒྱུར་ཟིན་པའི་ཡི་གེ་སྔོ་ནག་ཏུ་སྟོན།"),
    # The kind of a file opened from a PDF's text layer.
    141: ("PdfFile", "PDF文件", "PDFཡིག་ཆ།"),
}

COUNT = max(LINES)
assert sorted(LINES) == list(range(1, COUNT + 1))
names = [LINES[n][0] for n in range(1, COUNT + 1)]
assert len(set(names)) == COUNT

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
for name, col in (("JM_HZ", 1), ("JM_HIMA", 2)):
    text = "".join(LINES[n][col] + "\r\n" for n in range(1, COUNT + 1))
    with open(os.path.join(root, "resources", name + ".txt"), "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))

header = [
    "#pragma once",
    "// Written by tools/make_interface_texts.py: do not edit. The number of every line of",
    "// the interface texts (JM_HZ in Chinese, JM_HIMA in Tibetan), named after its use;",
    "// the comment is the Chinese text.",
    "",
    "namespace varnel::line {",
    "",
]
for n in range(1, COUNT + 1):
    header.append("inline constexpr int k%s = %d;  // %s" % (LINES[n][0], n, LINES[n][1]))
header += ["", "// Number of lines in each table.", "inline constexpr int kCount = %d;" % COUNT, "",
           "}  // namespace varnel::line", ""]
with open(os.path.join(root, "src", "text", "InterfaceLines.h"), "w", encoding="utf-8") as f:
    f.write("\n".join(header))
