// The Marbles options dialog (Windows builds): edits the host's MarblesSettings in place.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/host_records.h"

// Points g_dialogSettings at the request's record and runs dialog 101 modally over the
// request's owner; returns the dialog's result masked to its lowest bit.
int32_t ShowMarblesDialog(const DialogRequest& request);

INT_PTR CALLBACK MarblesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Reloads every control from the record: on opening, after a preset choice, "Reset
// Defaults" and a light-mode change. Replaces text typed into the light position boxes.
void RefreshMarblesDialog(HWND dialog);
