#pragma once
// Where the main window's controls sit at its design size (11955 x 8580 twips), in
// twips of their container: left, top, width, height. The window scales them all
// proportionally (Layout.h). Controls that the user works with never overlap: each
// row of the tables keeps clear of its neighbours in both languages.
#include <QRectF>

namespace varnel::ui::place {

struct Place {
    double left, top, width, height;
    constexpr QRectF rect() const { return {left, top, width, height}; }
};

// --- title area: logo, the title and its shadow (both keep their size), the subtitle
// under them and the document's name ----------------------------------------------
inline constexpr Place kLogo{60, 90, 1500, 1170};
inline constexpr Place kTitleShadow{1620, 240, 3315, 915};
inline constexpr Place kTitle{1590, 270, 3315, 915};
inline constexpr Place kSubtitleRule{5340, 720, 3180, 525};
inline constexpr Place kSubtitle{5340, 885, 3600, 405};
inline constexpr Place kDocumentName{5340, 255, 4500, 420};

// --- caption buttons: minimise, maximise/restore, close ----------------------------
inline constexpr Place kCaptionButtons[3] = {{10920, 150, 315, 315}, {11250, 150, 315, 315}, {11520, 120, 315, 315}};

// --- language selector: per language the option with its Tibetan caption, and the
// fixed caption beside it -------------------------------------------------------------
inline constexpr Place kLanguageOptions[2] = {{9960, 480, 1155, 405}, {9960, 885, 1155, 405}};
inline constexpr Place kLanguageFixed[2] = {{11115, 480, 570, 405}, {11115, 885, 570, 405}};
inline constexpr double kLanguageIndicator = 255;  // width of the option's indicator

// --- font bar ----------------------------------------------------------------------
inline constexpr Place kFontCaption{4470, 1500, 1185, 375};
inline constexpr Place kFontBox{5730, 1530, 2055, 315};
inline constexpr Place kSizeCaption{7860, 1500, 1095, 375};
inline constexpr Place kSizeBox{9030, 1530, 1095, 315};
inline constexpr Place kShrink{10620, 1500, 360, 360};
inline constexpr Place kGrow{11070, 1500, 360, 360};

// --- sidebar: rows of 2625 x 525 from these tops; inside a row the icon and the caption
inline constexpr double kSidebarLeft = 195;
inline constexpr double kSidebarTops[8] = {1965, 2655, 3375, 4065, 4755, 5445, 6135, 6825};
inline constexpr Place kSidebarRow{0, 0, 2625, 525};
inline constexpr Place kSidebarIcon{30, 15, 495, 495};
inline constexpr Place kSidebarCaption{765, 30, 1845, 465};

// --- editor area, the editor in it, the panels over it --------------------------------
inline constexpr Place kEditorArea{3120, 1920, 8655, 6075};
inline constexpr Place kEditor{150, 90, 8475, 5970};
inline constexpr Place kEditorCloseIcon{8190, 90, 240, 240};  // moved clear of the scroll bar
inline constexpr Place kConversionPanel{3990, 2000, 7035, 5925};
inline constexpr Place kExtensionPanel{2880, 3930, 5745, 2805};

// --- foot: status line and progress strip ----------------------------------------------
inline constexpr Place kStatusLine{210, 8190, 11535, 345};
inline constexpr Place kProgressStrip{4470, 8250, 5805, 210};

}  // namespace varnel::ui::place
