/*
 * Runs a modal options dialog through Win32 calls. The settings record reaches the dialog through
 * g_dialogSettings, since the dialog procedure gets 0 as its start parameter. The other functions
 * write numbers into controls and refill a preset list from the plug-in's strings.
 */
#include "options_dialog.h"

#include <commctrl.h>

#include <cstdio>

#include "module_state.h"
#include "plugin.h"

int32_t RunOptionsDialog(const DialogRequest& request, int32_t templateId, DLGPROC procedure) {
    g_dialogSettings = request.settings;
    // The template can create a trackbar only once this class is registered.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    const INT_PTR result = DialogBoxParamA(g_hInstance, MAKEINTRESOURCEA(templateId),
                                           request.owner, procedure, 0);
    return static_cast<int32_t>(result & 1);
}

void SetFloatText(HWND dialog, int32_t controlId, float value) {
    char text[100];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    SetDlgItemTextA(dialog, controlId, text);
}

void SetWholeText(HWND dialog, int32_t controlId, int32_t value) {
    // TRUE makes the control show the sign, so -5 appears as "-5".
    SetDlgItemInt(dialog, controlId, static_cast<UINT>(value), TRUE);
}

void FillPresetList(HWND list, const int32_t* stringIds, int32_t count, int32_t defaultStringId) {
    // Read first, because CB_RESETCONTENT also clears the selection.
    const LRESULT selection = SendMessageA(list, CB_GETCURSEL, 0, 0);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    char name[250];
    for (int32_t i = 0; i < count; ++i) {
        LoadPluginString(static_cast<uint32_t>(stringIds[i]), name, sizeof name);
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    if (selection == CB_ERR) {
        LoadPluginString(static_cast<uint32_t>(defaultStringId), name, sizeof name);
        // Start index -1 searches the list from its top.
        SendMessageA(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    } else {
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    }
}
