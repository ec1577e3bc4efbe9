/*
 * Sets up a slider by window messages, with the range sent first because the control clamps
 * positions to it.
 */
#include "trackbar.h"

#include <commctrl.h>

void SetupTrackbar(HWND trackbar, LPARAM range, LPARAM position, LPARAM pageSize,
                   WPARAM tickFrequency) {
    SendMessageA(trackbar, TBM_SETRANGE, FALSE, range);
    SendMessageA(trackbar, TBM_SETPOS, FALSE, position);
    SendMessageA(trackbar, TBM_SETTICFREQ, tickFrequency, 0);
    SendMessageA(trackbar, TBM_SETPAGESIZE, 0, pageSize);
}
