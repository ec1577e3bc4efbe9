// The Cuboids options dialog (Windows builds): edits the host's CuboidsSettings in place.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/host_records.h"

// Points g_dialogSettings at the request's record and runs dialog 101 modally over the
// request's owner; returns the dialog's result AND 1.
int32_t ShowCuboidsDialog(const DialogRequest& request);

INT_PTR CALLBACK CuboidsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Reloads every control from the record: on opening and after each bulk change.
void RefreshCuboidsDialog(HWND dialog);
