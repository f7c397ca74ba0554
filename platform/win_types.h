// The Windows API's basic type and the dialog manager's constants that the
// platform layer speaks in. On Windows they are the real ones from
// <windows.h>, so that any file may include both; elsewhere the same names
// with the same values are defined here. The platform layer's own types that
// only borrow a Windows name (HMENU, MSG) live in namespace platform.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// <windows.h> maps these names to the wide functions of its ANSI/wide pairs;
// the platform layer has functions and members of its own under them.
#undef GetDlgItemText
#undef GetProfileString
#undef LoadAccelerators
#undef LoadBitmap
#undef LoadIcon
#undef LoadMenu
#undef SetDlgItemText
#undef SetWindowText
#undef TranslateAccelerator
#undef WriteProfileString
#else
using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int BN_CLICKED = 0;
inline constexpr int EN_CHANGE = 0x0300;

inline constexpr unsigned MB_OK = 0;
inline constexpr int MSGF_DIALOGBOX = 0;
inline constexpr int MSGF_MENU = 2;
#endif
