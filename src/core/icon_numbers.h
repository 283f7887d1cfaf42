#pragma once

// Image numbers of the program's icons, named once. Slot n holds the picture
// that start-up's icon name table lists at n; the page-item buttons are made
// from icons after loading.

namespace qm {

inline constexpr int kNoIcon = 0;  // a menu item without a picture
inline constexpr int kFirstStateIcon = 39;  // "t_created"; a document state adds to it
inline constexpr int kLoginIcon = 46;
inline constexpr int kDownloadIcon = 47;
inline constexpr int kCopyIcon = 48;
inline constexpr int kRefreshIcon = 52;
inline constexpr int kOkIcon = 53;
inline constexpr int kCancelIcon = 54;
inline constexpr int kAutoPickIcon = 55;
inline constexpr int kCurlIcon = 56;
inline constexpr int kDirectIcon = 57;
inline constexpr int kHttpIcon = 59;
inline constexpr int kSocks4Icon = 60;
inline constexpr int kSocks5Icon = 61;
inline constexpr int kHelpIcon = 64;
inline constexpr int kSslIcon = 68;
inline constexpr int kSslOffIcon = 69;
inline constexpr int kTunnelIcon = 70;
inline constexpr int kActionsIcon = 71;
inline constexpr int kPausedIcon = 72;
inline constexpr int kGdprBackupIcon = 73;
inline constexpr int kPasswordIcon = 74;
inline constexpr int kWarningIcon = 75;
inline constexpr int kMessengerIcon = 77;
inline constexpr int kInternetIcon = 79;
inline constexpr int kMessagesIcon = 80;
inline constexpr int kSmileIcons = 81;  // + 1 to 5
inline constexpr int kTickIcons = 86;  // + 1 to 4
inline constexpr int kCrossIcons = 90;  // + 1 to 4
inline constexpr int kSaveIcon = 95;
inline constexpr int kSearchFilesIcon = 97;
inline constexpr int kAdminIcon = 99;
inline constexpr int kDesktopIcon = 100;
inline constexpr int kNetworkIcon = 101;
inline constexpr int kDownloadsIcon = 102;
inline constexpr int kApplicationsIcon = 104;
inline constexpr int kSetupIcon = 105;
inline constexpr int kBreakIcon = 112;
inline constexpr int kPostIcon = 119;
inline constexpr int kPreIcon = 120;
inline constexpr int kFrontIcon = 121;
inline constexpr int kGridIcon = 122;
inline constexpr int kSpellcheckIcon = 127;
inline constexpr int kClockIcon = 128;
inline constexpr int kSurfaceTextFieldIcon = 131;
inline constexpr int kSortIcon = 138;
inline constexpr int kPrintIcon = 139;
inline constexpr int kBackupIcon = 140;
inline constexpr int kAttendanceIcon = 141;
inline constexpr int kAssessmentIcon = 142;
inline constexpr int kCutIcon = 150;
inline constexpr int kPasteAiIcon = 151;
inline constexpr int kPasteIcon = 152;
inline constexpr int kUndoIcon = 153;
inline constexpr int kRedoIcon = 154;
inline constexpr int kBoldIcon = 155;
inline constexpr int kItalicIcon = 156;
inline constexpr int kUnderlineIcon = 157;
inline constexpr int kStrikeIcon = 158;
inline constexpr int kStackIcon = 165;
inline constexpr int kPortraitIcon = 166;
inline constexpr int kLandscapeIcon = 167;
inline constexpr int kImageIcon = 173;
inline constexpr int kBulletIcons = 174;  // + 0 to 15
inline constexpr int kSchoolLayoutIcon = 177;
inline constexpr int kBuiltInLayoutIcon = 180;
inline constexpr int kCtfIcon = 192;  // a school data transfer file
inline constexpr int kExcelIcon = 193;  // a spreadsheet
inline constexpr int kGradesIcon = 195;
inline constexpr int kPlusIcon = 200;
inline constexpr int kEditIcon = 201;
inline constexpr int kRemoveIcon = 203;
inline constexpr int kUpIcon = 204;
inline constexpr int kDownIcon = 205;
inline constexpr int kGdprWarningIcon = 215;
inline constexpr int kGdprIcon = 216;
inline constexpr int kEmailIcon = 217;
inline constexpr int kAiIcon = 218;
inline constexpr int kTutorialIcon = 231;
inline constexpr int kPlayIcon = 232;
inline constexpr int kPauseIcon = 233;
inline constexpr int kPreviousIcon = 234;
inline constexpr int kNextIcon = 235;
inline constexpr int kSchoolDetailsIcon = 240;
inline constexpr int kColourIcon = 242;
inline constexpr int kFontsIcon = 243;
inline constexpr int kFormatIcon = 244;
inline constexpr int kAdvancedIcon = 245;
inline constexpr int kPastIcon = 246;
inline constexpr int kArtTextIcon = 250;  // the surface elements' icons follow in their order
inline constexpr int kTeachersIcon = 254;
inline constexpr int kPupilsIcon = 255;
inline constexpr int kFormsIcon = 257;
inline constexpr int kBanksIcon = 258;
inline constexpr int kSubjectsIcon = 259;
inline constexpr int kProfilesIcon = 260;
inline constexpr int kReportsIcon = 261;
inline constexpr int kDocumentsIcon = 262;
inline constexpr int kManagementIcon = 263;
inline constexpr int kReferralIcon = 264;

// The page-item buttons, scaled from icons at start-up.
inline constexpr int kPageItemAiButton = 275;    // 25 by 25
inline constexpr int kPageItemCopyButton = 276;  // 25 by 25
inline constexpr int kPageItemUpArrow = 277;     // 12 by 12
inline constexpr int kPageItemDownArrow = 278;   // 12 by 12

// Composed icon codes: the icon number in the low 12 bits, an overlay pair
// above them.
inline constexpr int kUpdateHighlightCode = 0x802F;  // download with the information badge
inline constexpr int kRawEditIcon = 0x13083;         // the notepad with the codes badge

}  // namespace qm
