// The Cuboids options dialog. Every control writes into the host's record the moment it
// changes; there is nothing to apply or undo, so the dialog ends only through "OK" (Escape
// and the close box send IDCANCEL, which is ignored).
#include "cuboids_dialog.h"

#include <commctrl.h>

#include "core/module_state.h"
#include "core/options_dialog.h"
#include "core/plugin.h"
#include "cuboids_resource.h"
#include "cuboids_settings.h"
#include "cuboids_strings.h"

namespace {

using CuboidsSlider = SliderRow<CuboidsSettings>;

// Positions outside this packed range cannot come from the slider, so the record receives 1 to 200
// cells; the same bounds are printed for other front ends in the field table.
constexpr SliderScale kCellScale{PackSliderRange(kCuboidsCellPositions), 10, 10};
constexpr SliderScale kPercentScale{PackSliderRange(kCuboidsFractionPositions), 1, 1};
constexpr SliderScale kGlossScale{PackSliderRange(kCuboidsGlossPositions), 10, 10};

// In the order the dialog sets them up.
const CuboidsSlider kSliders[] = {
    {IDC_COLUMNS_SLIDER, IDC_COLUMNS_VALUE, kCellScale, &CuboidsSettings::columns, nullptr,
     SliderShows::Position},
    {IDC_ROWS_SLIDER, IDC_ROWS_VALUE, kCellScale, &CuboidsSettings::rows, nullptr,
     SliderShows::Position},
    {IDC_IMPACT_SLIDER, IDC_IMPACT_VALUE, kPercentScale, nullptr, &CuboidsSettings::impact,
     SliderShows::Position},
    {IDC_GLOSS_SLIDER, IDC_GLOSS_VALUE, kGlossScale, &CuboidsSettings::gloss, nullptr,
     SliderShows::Position},
    {IDC_DURATION_SLIDER, IDC_DURATION_VALUE, kPercentScale, nullptr, &CuboidsSettings::duration,
     SliderShows::Position},
    {IDC_ZMOVE_SLIDER, IDC_ZMOVE_VALUE, kPercentScale, nullptr, &CuboidsSettings::zMove,
     SliderShows::Position},
};

// Subtracting ids gives 1029 - 1024 + 1 = 6, which holds only while the pattern ids stay
// consecutive; the direction count below relies on the same thing.
constexpr int32_t kPatternCount = IDC_PATTERN_5 - IDC_PATTERN_0 + 1;
constexpr int32_t kDirectionCount = IDC_DIRECTION_DOUT - IDC_DIRECTION_DLR + 1;

// The global is untyped, so it must already point at a CuboidsSettings when a handler runs. The
// result is a reference into the host's record, so an assignment through it is stored at once.
CuboidsSettings& Settings() { return *static_cast<CuboidsSettings*>(g_dialogSettings); }

// Stored values outside the buttons' range check the first button of the group.
int32_t PatternButton(int32_t pattern) {
    // Pattern 3 gives 1024 + 3 = 1027. Pattern 0 takes the fallback with values such as -1 or 6,
    // because all of them end at the first button.
    return pattern >= 1 && pattern < kPatternCount ? IDC_PATTERN_0 + pattern : IDC_PATTERN_0;
}

// Directions count from 1, hence the - 1: direction 2 gives 1032 + 2 - 1 = 1033 and direction 6
// gives 1037. Direction 1 and everything out of range share the fallback.
int32_t DirectionButton(int32_t direction) {
    return direction >= 2 && direction <= kDirectionCount ? IDC_DIRECTION_DLR + direction - 1
                                                          : IDC_DIRECTION_DLR;
}

// Any nonzero value counts as fixed, so a stored 5 shows the same button as 1. CheckRadioButton
// clears the other button of the pair.
void CheckRotationMode(HWND dialog, int32_t fixedRotation) {
    CheckRadioButton(dialog, IDC_RANDOM_ROTATION, IDC_FIXED_ROTATION,
                     fixedRotation != 0 ? IDC_FIXED_ROTATION : IDC_RANDOM_ROTATION);
}

void CheckPattern(HWND dialog, int32_t button) {
    CheckRadioButton(dialog, IDC_PATTERN_0, IDC_PATTERN_5, button);
}

// The pattern buttons only mean something with a fixed rotation.
void EnablePatterns(HWND dialog, int32_t fixedRotation) {
    for (int32_t id = IDC_PATTERN_0; id <= IDC_PATTERN_5; ++id)
        EnableWindow(GetDlgItem(dialog, id), fixedRotation != 0);
}

// The 16 × 16 images of the icons fit the 15 × 15 dialog-unit buttons. Shared icons are
// owned by the system, so refreshing again and again costs nothing.
void SetDirectionIcons(HWND dialog) {
    for (int32_t i = 0; i < kDirectionCount; ++i) {
        // Button and icon are paired by the same offset, so both id runs must keep the same order:
        // i = 3 puts icon 106 (up) on button 1035 (DBT).
        HANDLE icon = LoadImageA(g_hInstance, MAKEINTRESOURCEA(IDI_DIRECTION_RIGHT + i), IMAGE_ICON,
                                 16, 16, LR_SHARED);
        SendDlgItemMessageA(dialog, IDC_DIRECTION_DLR + i, BM_SETIMAGE, IMAGE_ICON,
                            reinterpret_cast<LPARAM>(icon));
    }
}

void FillCuboidsPresetList(HWND dialog) {
    int32_t stringIds[kCuboidsPresetCount];
    // The ids run from 104 to 110 in preset order; the default passed below is 104 + 3 = 107,
    // "wave".
    for (int32_t i = 0; i < kCuboidsPresetCount; ++i) stringIds[i] = CUBOIDS_FIRST_PRESET_STRING + i;
    FillPresetList(GetDlgItem(dialog, IDC_PRESET_LIST), stringIds, kCuboidsPresetCount,
                   CUBOIDS_FIRST_PRESET_STRING + kCuboidsDefaultPreset);
}

// UpdateWindow paints whatever the refresh invalidated right away instead of waiting for the
// message queue to run empty.
void RefreshAndRedraw(HWND dialog) {
    RefreshCuboidsDialog(dialog);
    UpdateWindow(dialog);
}

// The preset list is tested before the BN_CLICKED filter because its selection arrives as
// CBN_SELCHANGE, which that filter would drop. Only OK returns TRUE; the other branches return
// FALSE even after changing the record.
INT_PTR CuboidsCommand(HWND dialog, int32_t id, int32_t notification) {
    CuboidsSettings& settings = Settings();
    if (id == IDOK) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (id == IDC_RESET_DEFAULTS) {
        // Loads preset 0, "big block", which is not kCuboidsDefaultPreset (3, "wave").
        LoadCuboidsPreset(&settings, 0);
        RefreshAndRedraw(dialog);
    } else if (id == IDC_PRESET_LIST) {
        if (notification != CBN_SELCHANGE) return FALSE;
        // The list index is used directly as the preset number, so the list must keep the preset
        // order. With nothing selected the answer is CB_ERR (-1), which LoadCuboidsPreset turns
        // into preset 0.
        const LRESULT index = SendDlgItemMessageA(dialog, IDC_PRESET_LIST, CB_GETCURSEL, 0, 0);
        LoadCuboidsPreset(&settings, static_cast<int32_t>(index));
        RefreshAndRedraw(dialog);
    } else if (notification != BN_CLICKED) {
        return FALSE;
    } else if (id == IDC_RANDOM_ROTATION || id == IDC_FIXED_ROTATION) {
        CheckRotationMode(dialog, id == IDC_FIXED_ROTATION);
        settings.fixedRotation = id == IDC_FIXED_ROTATION ? 1 : 0;
        // Runs after the assignment so that the pattern buttons follow the new mode. The stored
        // pattern survives a switch to random and is checked again here.
        EnablePatterns(dialog, settings.fixedRotation);
        CheckPattern(dialog, PatternButton(settings.rotationPattern));
    } else if (id >= IDC_PATTERN_0 && id <= IDC_PATTERN_5) {
        CheckPattern(dialog, id);
        settings.rotationPattern = id - IDC_PATTERN_0;
    } else if (id >= IDC_DIRECTION_DLR && id <= IDC_DIRECTION_DOUT) {
        // The inverse of DirectionButton: button 1036 stores 1036 - 1032 + 1 = 5, DirectionInward.
        // The radio check itself is set by the refresh that follows, not here.
        settings.direction = id - IDC_DIRECTION_DLR + 1;
        RefreshAndRedraw(dialog);
    }
    return FALSE;
}

}  // namespace

// Reads the record without correcting it: an out-of-range pattern or direction shows the first
// button of its group, but the stored value stays until the user clicks.
void RefreshCuboidsDialog(HWND dialog) {
    const CuboidsSettings& settings = Settings();
    CheckRotationMode(dialog, settings.fixedRotation);
    CheckPattern(dialog, PatternButton(settings.rotationPattern));
    EnablePatterns(dialog, settings.fixedRotation);
    for (const CuboidsSlider& row : kSliders) PlaceSlider(dialog, row, settings);
    SetDirectionIcons(dialog);
    CheckRadioButton(dialog, IDC_DIRECTION_DLR, IDC_DIRECTION_DOUT,
                     DirectionButton(settings.direction));
    FillCuboidsPresetList(dialog);
}

INT_PTR CALLBACK CuboidsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            RefreshCuboidsDialog(dialog);
            return FALSE;  // the system does not move the keyboard focus to a control
        case WM_HSCROLL:
            // For a trackbar, lParam of WM_HSCROLL carries the control's window handle, by which
            // the moved row can be found in kSliders.
            return TrackSlider(dialog, kSliders, reinterpret_cast<HWND>(lParam), Settings());
        case WM_COMMAND:
            return CuboidsCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        default:
            return FALSE;
    }
}

int32_t ShowCuboidsDialog(const DialogRequest& request) {
    return RunOptionsDialog(request, IDD_CUBOIDS_OPTIONS, CuboidsDialogProc);
}

int32_t PluginShowDialog(const DialogRequest& request) { return ShowCuboidsDialog(request); }
