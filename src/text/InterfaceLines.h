#pragma once
// Written by tools/make_interface_texts.py: do not edit. The number of every line of
// the interface texts (JM_HZ in Chinese, JM_HIMA in Tibetan), named after its use;
// the comment is the Chinese text.

namespace varnel::line {

inline constexpr int kOpen = 1;  // 打开文件
inline constexpr int kSave = 2;  // 保存文件
inline constexpr int kConvert = 3;  // 藏文转换
inline constexpr int kSort = 4;  // 藏文排序
inline constexpr int kCannotOpen = 5;  // 无法打开文件：
inline constexpr int kHelp = 6;  // 帮助
inline constexpr int kExit = 7;  // 退出
inline constexpr int kTibetanOption = 8;  // 藏文
inline constexpr int kChineseOption = 9;  // 中文
inline constexpr int kBzd = 10;  // 班智达
inline constexpr int kTy = 11;  // 同元
inline constexpr int kFz = 12;  // 方正
inline constexpr int kHg = 13;  // 华光
inline constexpr int kHimalaya = 14;  // Himalaya
inline constexpr int kTmw = 15;  // Tibetan Machine Web
inline constexpr int kTm = 16;  // Tibetan Machine
inline constexpr int kSambhota1 = 17;  // Sambhota 1.0
inline constexpr int kLTibetan = 18;  // LTibetan
inline constexpr int kTcrc = 19;  // TCRC Bod-Yig
inline constexpr int kCut = 20;  // 剪切
inline constexpr int kCopy = 21;  // 复制
inline constexpr int kPaste = 22;  // 粘贴
inline constexpr int kDelete = 23;  // 删除
inline constexpr int kSelectAll = 24;  // 全选
inline constexpr int kFontAndSize = 25;  // 字体字号
inline constexpr int kFontCaption = 26;  // 字体
inline constexpr int kSizeCaption = 27;  // 字号
inline constexpr int kProductName = 28;  // Varnel
inline constexpr int kCannotSave = 29;  // 无法保存文件：
inline constexpr int kTooLarge = 30;  // 文件超过100 MB，请用 varnel-convert 转换：
inline constexpr int kNoLibreOffice = 31;  // 未找到 LibreOffice，请安装 libreoffice-writer-nogui
inline constexpr int kLibreOfficeFailed = 32;  // LibreOffice 转换失败：
inline constexpr int kLostToGbk = 33;  // GBK无法保存的字符已写为“?”，字符数：
inline constexpr int kBusy = 34;  // 正在处理，请稍候……
inline constexpr int kSaved = 35;  // 文件已保存：
inline constexpr int kNotRtf = 36;  // 不是可读的RTF文件：
inline constexpr int kEmptyFile = 37;  // 文件为空：
inline constexpr int kCannotConvert = 38;  // 无法转换：
inline constexpr int kEwts = 39;  // EWTS 威利转写
inline constexpr int kNextUnconverted = 40;  // 下一个未转换项
inline constexpr int kSourceHeading = 41;  // 原编码类型
inline constexpr int kTargetHeading = 42;  // 目标文本类型
inline constexpr int kConfirmFirst = 43;  // 经自动识别，原编码类型为
inline constexpr int kConfirmSecond = 44;  // 仍继续转换吗？
inline constexpr int kSambhota = 45;  // Sambhota
inline constexpr int kCancelled = 46;  // 已取消，文件未改变
inline constexpr int kContinue = 47;  // 继续
inline constexpr int kCredit = 48;  // Varnel 由其开发者编写，以 GPL-3.0-or-later 发布
inline constexpr int kSameEncoding = 49;  // 文件格式相同，不必转换！
inline constexpr int kCancel = 50;  // 取消
inline constexpr int kHgProofOpened = 51;  // 华光小样文件已经转换为txt纯文本
inline constexpr int kFzProofOpened = 52;  // 方正小样文件已经转换为txt纯文本
inline constexpr int kUnused53 = 53;  // 保存转换结果吗？
inline constexpr int kFontDownload = 54;  // 字库下载
inline constexpr int kCannotOpenKind = 55;  // 无法打开此类文件：
inline constexpr int kDocFile = 56;  // DOC文件
inline constexpr int kRtfFile = 57;  // RTF文件
inline constexpr int kUnicodeFile = 58;  // Unicode文件
inline constexpr int kBigEndianFile = 59;  // Bigedian文件
inline constexpr int kUtf8File = 60;  // UTF-8文件
inline constexpr int kUnicodeNoMarkFile = 61;  // Unicode无文件头文件
inline constexpr int kBigEndianNoMarkFile = 62;  // Bigedian无文件头文件
inline constexpr int kTxtFile = 63;  // 普通txt文件
inline constexpr int kUnicodePasted = 64;  // Unicode藏文文本
inline constexpr int kPlainPasted = 65;  // 文本
inline constexpr int kRtfPasted = 66;  // RTF格式文本
inline constexpr int kSeparateScripts = 67;  // 区分藏汉英编码
inline constexpr int kSeparateEncodings = 68;  // 区分多种编码
inline constexpr int kExtension = 69;  // 转换扩展
inline constexpr int kExtensionAToBasic = 70;  // 藏文编码扩充集A-->基本集(Himalaya)
inline constexpr int kBasicToExtensionA = 71;  // 基本集(Himalaya)-->藏文编码扩充集A
inline constexpr int kHgATibetanToJbhg = 72;  // 华光A-Tibetan-->JBHGZWBZ
inline constexpr int kHgJbhgToATibetan = 73;  // 华光JBHGZWBZ-->A-Tibetan
inline constexpr int kNotice = 74;  // 提示
inline constexpr int kChooseTarget = 75;  // 请选择目标编码类型！
inline constexpr int kUnsavedQuestion = 76;  // 文档的修改尚未保存。要先保存吗？
inline constexpr int kDiscard = 77;  // 不保存
inline constexpr int kReplaceQuestion = 78;  // “%1”已经存在。要替换它吗？
inline constexpr int kReplace = 79;  // 替换
inline constexpr int kNoHandler = 80;  // 没有能打开它的程序，请手动打开：
inline constexpr int kUndo = 81;  // 撤销
inline constexpr int kRedo = 82;  // 重做
inline constexpr int kSubtitle = 83;  // 藏文编码转换工具
inline constexpr int kMinimise = 84;  // 最小化
inline constexpr int kMaximise = 85;  // 最大化
inline constexpr int kRestore = 86;  // 还原
inline constexpr int kClose = 87;  // 关闭
inline constexpr int kGrow = 88;  // 放大字号
inline constexpr int kShrink = 89;  // 缩小字号
inline constexpr int kUntitled = 90;  // 未命名
inline constexpr int kDocument = 91;  // 文档
inline constexpr int kUndecodableBytes = 92;  // 无法解码的字节数：
inline constexpr int kEndedEarly = 93;  // 文档提前结束，已转换能读出的部分：
inline constexpr int kUnconverted = 94;  // 未能转换的字符数：
inline constexpr int kAcip = 95;  // ACIP 转写

// Number of lines in each table.
inline constexpr int kCount = 95;

}  // namespace varnel::line
