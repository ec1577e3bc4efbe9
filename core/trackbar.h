// The one dialog helper both options dialogs use to place a slider.
#pragma once

#include <windows.h>

// Sends, in this order: TBM_SETRANGE without redraw (range packs the minimum in the low and
// the maximum in the high 16 bits), TBM_SETPOS without redraw, TBM_SETTICFREQ, TBM_SETPAGESIZE.
void SetupTrackbar(HWND trackbar, LPARAM range, LPARAM position, LPARAM pageSize,
                   WPARAM tickFrequency);
