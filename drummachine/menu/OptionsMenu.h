// The editor's options menu: its resources, its commands and the look the editor gives it before tracking.
// Editor window thread.
#pragma once

#include "drummachine/menu/COwnerDrawMenu.h"

inline constexpr UINT kOptionsMenuResource = 684;
inline constexpr UINT kMenuSeparatorBitmap = 340;

inline constexpr UINT ID_LOAD_DRUMKIT = 32855;
inline constexpr UINT ID_SAVE_DRUMKIT = 32856;
inline constexpr UINT ID_IMPORT_RHYTHM = 1283;
inline constexpr UINT ID_EXPORT_RHYTHM = 1284;
inline constexpr UINT ID_CLEAR_RHYTHM = 32857;
inline constexpr UINT ID_METRONOM = 32859;
inline constexpr UINT ID_APP_ABOUT = 57664;

// Arial, 11 pixels, normal weight, variable-pitch Swiss: the menu's font before its heights are applied.
LOGFONT OptionsMenuFont();

// Loads the options items, sets the fonts (11 and 12 pixels) and the skin's colours, and ticks the
// metronome item when the metronome is on. The menu is then ready for TrackPopupMenu (flags 0) with the
// editor window as owner.
BOOL PrepareOptionsMenu(COwnerDrawMenu& menu, bool metronomeOn);
