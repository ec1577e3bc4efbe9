// The Marbles options dialog. Sliders, radio buttons, "neutral" buttons and preset choices
// write into the host's record at once; the six light position boxes are read when "OK" ends
// the dialog. Nothing else ends it: Escape and the close box send IDCANCEL, which is ignored.
#include "marbles_dialog.h"

#include <commctrl.h>

#include "core/module_state.h"
#include "core/options_dialog.h"
#include "core/plugin.h"
#include "marbles_resource.h"
#include "marbles_settings.h"

namespace {

using MarblesSlider = SliderRow<MarblesSettings>;

constexpr SliderScale kDegreeScale{PackSliderRange(kMarblesDegreePositions), 10, 10};
constexpr SliderScale kPercentScale{PackSliderRange(kMarblesFractionPositions), 1, 1};
constexpr SliderScale kSizeScale{PackSliderRange(kMarblesSizePositions), 1, 1};
constexpr SliderScale kGlossScale{PackSliderRange(kMarblesGlossPositions), 10, 10};
constexpr SliderScale kHueScale{PackSliderRange(kMarblesHuePositions), 10, 10};

// The sliders of the marbles' motion and look, in the order the dialog sets them up.
const MarblesSlider kMarbleSliders[] = {
    {IDC_REL_ROTATE_X_SLIDER, IDC_REL_ROTATE_X_VALUE, kDegreeScale, &MarblesSettings::relRotateX,
     nullptr, SliderShows::Position},
    {IDC_REL_ROTATE_Y_SLIDER, IDC_REL_ROTATE_Y_VALUE, kDegreeScale, &MarblesSettings::relRotateY,
     nullptr, SliderShows::Position},
    {IDC_REL_ROTATE_Z_SLIDER, IDC_REL_ROTATE_Z_VALUE, kDegreeScale, &MarblesSettings::relRotateZ,
     nullptr, SliderShows::Position},
    {IDC_XFADE_SLIDER, IDC_XFADE_VALUE, kPercentScale, nullptr, &MarblesSettings::timeXFade,
     SliderShows::Position},
    {IDC_STATIC_TIME_SLIDER, IDC_STATIC_TIME_VALUE, kPercentScale, nullptr,
     &MarblesSettings::timeStatic, SliderShows::Position},
    {IDC_MOVE_SLIDER, IDC_MOVE_VALUE, kPercentScale, nullptr, &MarblesSettings::timeMove,
     SliderShows::Position},
    {IDC_SIZE_SLIDER, IDC_SIZE_VALUE, kSizeScale, nullptr, &MarblesSettings::size,
     SliderShows::Position},
    {IDC_TRANSP_START_SLIDER, IDC_TRANSP_START_VALUE, kPercentScale, nullptr,
     &MarblesSettings::transpStart, SliderShows::Position},
    {IDC_TRANSP_END_SLIDER, IDC_TRANSP_END_VALUE, kPercentScale, nullptr,
     &MarblesSettings::transpEnd, SliderShows::Position},
    {IDC_SHADE_IMPACT_SLIDER, IDC_SHADE_IMPACT_VALUE, kPercentScale, nullptr,
     &MarblesSettings::shadeImpact, SliderShows::Position},
    {IDC_SHADE_GLOSS_SLIDER, IDC_SHADE_GLOSS_VALUE, kGlossScale, &MarblesSettings::shadeGloss,
     nullptr, SliderShows::Position},
    {IDC_COLOR_HUE_SLIDER, IDC_COLOR_HUE_VALUE, kHueScale, nullptr, &MarblesSettings::colorHue,
     SliderShows::TwoDecimals},
};

// The light's rotation sliders, set up after the light mode and positions.
const MarblesSlider kLightSliders[] = {
    {IDC_LIGHT_ROTATE_X_SLIDER, IDC_LIGHT_ROTATE_X_VALUE, kDegreeScale,
     &MarblesSettings::lightRotateX, nullptr, SliderShows::Position},
    {IDC_LIGHT_ROTATE_Y_SLIDER, IDC_LIGHT_ROTATE_Y_VALUE, kDegreeScale,
     &MarblesSettings::lightRotateY, nullptr, SliderShows::Position},
    {IDC_LIGHT_ROTATE_Z_SLIDER, IDC_LIGHT_ROTATE_Z_VALUE, kDegreeScale,
     &MarblesSettings::lightRotateZ, nullptr, SliderShows::Position},
};

// A "neutral" button puts its slider at this position and stores the value that goes with
// it: 0 degrees for the rotations, 1.00 (position 100 stores exactly 1.0f) for the colour hue.
struct NeutralButton {
    int32_t buttonId;
    // Must appear in kMarbleSliders or kLightSliders, because MarblesCommand dereferences the row
    // it looks up.
    int32_t sliderId;
    int32_t position;
};

const NeutralButton kNeutralButtons[] = {
    {IDC_REL_ROTATE_X_NEUTRAL, IDC_REL_ROTATE_X_SLIDER, 0},
    {IDC_REL_ROTATE_Y_NEUTRAL, IDC_REL_ROTATE_Y_SLIDER, 0},
    {IDC_REL_ROTATE_Z_NEUTRAL, IDC_REL_ROTATE_Z_SLIDER, 0},
    {IDC_COLOR_HUE_NEUTRAL, IDC_COLOR_HUE_SLIDER, 100},
    {IDC_LIGHT_ROTATE_X_NEUTRAL, IDC_LIGHT_ROTATE_X_SLIDER, 0},
    {IDC_LIGHT_ROTATE_Y_NEUTRAL, IDC_LIGHT_ROTATE_Y_SLIDER, 0},
    {IDC_LIGHT_ROTATE_Z_NEUTRAL, IDC_LIGHT_ROTATE_Z_SLIDER, 0},
};

// Controls that only mean something in one light mode; every other control stays enabled.
struct LightModeControl {
    int32_t id;
    // Compared for equality with the record's light mode; the control is enabled only on a match.
    int32_t mode;
};

// The boxes of the first light position are not listed, so they can be edited in every mode.
const LightModeControl kLightModeControls[] = {
    {IDC_LIGHT_POS2_LABEL, LightLinear},       {IDC_LIGHT_POS2_X, LightLinear},
    {IDC_LIGHT_POS2_Y, LightLinear},           {IDC_LIGHT_POS2_Z, LightLinear},
    {IDC_LIGHT_ROTATE_X_LABEL, LightRotation}, {IDC_LIGHT_ROTATE_Y_LABEL, LightRotation},
    {IDC_LIGHT_ROTATE_Z_LABEL, LightRotation}, {IDC_LIGHT_ROTATE_X_SLIDER, LightRotation},
    {IDC_LIGHT_ROTATE_Y_SLIDER, LightRotation}, {IDC_LIGHT_ROTATE_Z_SLIDER, LightRotation},
};

// The editable light position boxes and the coordinates they edit.
struct PositionBox {
    int32_t id;
    // Applied one after the other: point picks the vector in the record, then axis picks the
    // coordinate in that vector.
    Vector3 MarblesSettings::*point;
    float Vector3::*axis;
};

// Both showing and reading the positions walk this table, so a box added here is handled in both
// directions.
const PositionBox kPositionBoxes[] = {
    {IDC_LIGHT_POS1_X, &MarblesSettings::lightPos1, &Vector3::x},
    {IDC_LIGHT_POS1_Y, &MarblesSettings::lightPos1, &Vector3::y},
    {IDC_LIGHT_POS1_Z, &MarblesSettings::lightPos1, &Vector3::z},
    {IDC_LIGHT_POS2_X, &MarblesSettings::lightPos2, &Vector3::x},
    {IDC_LIGHT_POS2_Y, &MarblesSettings::lightPos2, &Vector3::y},
    {IDC_LIGHT_POS2_Z, &MarblesSettings::lightPos2, &Vector3::z},
};

// The cast is unchecked: g_dialogSettings must point to a MarblesSettings record before a message
// that reaches the settings is handled.
MarblesSettings& Settings() { return *static_cast<MarblesSettings*>(g_dialogSettings); }

// Looks through the marble sliders first, then the light sliders; null when neither table has the
// id.
const MarblesSlider* FindMarblesSlider(int32_t sliderId) {
    const MarblesSlider* row = FindSliderRow(kMarbleSliders, sliderId);
    return row != nullptr ? row : FindSliderRow(kLightSliders, sliderId);
}

// The distance motion has two buttons, told apart by distanceOutIn. Any motion value other than
// board and random also ends up there, so one button of the group is always chosen.
int32_t MotionButton(const MarblesSettings& settings) {
    if (settings.motion == MotionBoard) return IDC_MOTION_BOARD;
    if (settings.motion == MotionRandom) return IDC_MOTION_STARFIELD;
    return settings.distanceOutIn != 0 ? IDC_MOTION_TUB : IDC_MOTION_BUMP;
}

// An unknown mode shows as fixed, so the group never stays without a mark.
int32_t LightModeButton(int32_t lightMode) {
    if (lightMode == LightLinear) return IDC_LIGHT_LINEAR;
    if (lightMode == LightRotation) return IDC_LIGHT_ROTATION;
    return IDC_LIGHT_FIXED;
}

// Marks the button and enables just the controls of this mode. In fixed mode the linear and the
// rotation controls are all disabled, as no row of the table names that mode.
void ShowLightMode(HWND dialog, int32_t lightMode) {
    CheckRadioButton(dialog, IDC_LIGHT_FIXED, IDC_LIGHT_ROTATION, LightModeButton(lightMode));
    for (const LightModeControl& control : kLightModeControls)
        EnableWindow(GetDlgItem(dialog, control.id), control.mode == lightMode);
}

// Whole numbers, truncated toward zero.
void ShowLightPositions(HWND dialog, const MarblesSettings& settings) {
    // A coordinate of -12.7 is shown as -12.
    for (const PositionBox& box : kPositionBoxes)
        SetWholeText(dialog, box.id, TruncToInt32((settings.*box.point).*box.axis));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A signed whole number in the int32 range, with optional blanks around it; anything else
// (letters after the digits, no digits, too many digits) is not a number and reads as 0.
// Parsed here rather than with GetDlgItemInt, whose handling of such text differs between
// systems.
int32_t ReadWholeNumber(HWND box) {
    char text[64];
    // Text that would not fit with its terminator reads as 0 instead of as a number cut short.
    if (GetWindowTextLengthA(box) >= static_cast<int>(sizeof text)) return 0;
    GetWindowTextA(box, text, sizeof text);
    const char* c = text;
    while (IsBlank(*c)) ++c;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+') ++c;
    // A sign must be followed directly by a digit: "-" and "- 5" both read as 0.
    if (*c < '0' || *c > '9') return 0;
    int64_t magnitude = 0;
    for (; *c >= '0' && *c <= '9'; ++c) {
        magnitude = magnitude * 10 + (*c - '0');
        // The limit is one above INT32_MAX so that -2147483648 can still be read. Testing after
        // every digit also keeps the int64 from overflowing, however many digits follow: the value
        // before a step is at most 2147483648, and ten times that plus 9 fits easily.
        if (magnitude > int64_t{INT32_MAX} + 1) return 0;
    }
    while (IsBlank(*c)) ++c;
    if (*c != '\0') return 0;
    const int64_t value = negative ? -magnitude : magnitude;
    // 2147483648 without a minus passes the test in the loop and is turned down here; with a minus
    // it is INT32_MIN and is kept.
    return value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

void ReadLightPositions(HWND dialog, MarblesSettings& settings) {
    // All six boxes are read whatever the light mode, including disabled ones. The conversion to
    // float is exact up to 16777216; larger numbers may be rounded.
    for (const PositionBox& box : kPositionBoxes)
        (settings.*box.point).*box.axis = static_cast<float>(ReadWholeNumber(GetDlgItem(dialog, box.id)));
}

// The ids are collected in preset order, because MarblesCommand uses the chosen list index
// directly as the preset number.
void FillMarblesPresetList(HWND dialog) {
    int32_t stringIds[kMarblesPresetCount];
    for (int32_t i = 0; i < kMarblesPresetCount; ++i) stringIds[i] = MarblesPresetStringId(i);
    FillPresetList(GetDlgItem(dialog, IDC_PRESET_LIST), stringIds, kMarblesPresetCount,
                   MarblesPresetStringId(kMarblesDefaultPreset));
}

// UpdateWindow paints what the refresh invalidated in the dialog at once instead of waiting for
// the message queue to run empty.
void RefreshAndRedraw(HWND dialog) {
    RefreshMarblesDialog(dialog);
    UpdateWindow(dialog);
}

// Changes the record first and the controls from it where a refresh is needed. IDCANCEL matches
// none of the ids tested here and none of the neutral buttons, so it falls through to the end
// without effect.
INT_PTR MarblesCommand(HWND dialog, int32_t id, int32_t notification) {
    MarblesSettings& settings = Settings();
    if (id == IDOK) {
        // Typed positions reach the record only here, so they are read before the dialog is ended
        // with result 1.
        ReadLightPositions(dialog, settings);
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (id == IDC_RESET_DEFAULTS) {
        LoadMarblesPreset(&settings, kMarblesDefaultPreset);
        RefreshAndRedraw(dialog);
        return FALSE;
    }
    if (id == IDC_PRESET_LIST) {
        // A combo box also reports being opened, closed or focused; only a changed selection may
        // load a preset, or merely opening the list would overwrite the user's settings.
        if (notification != CBN_SELCHANGE) return FALSE;
        const LRESULT index = SendDlgItemMessageA(dialog, IDC_PRESET_LIST, CB_GETCURSEL, 0, 0);
        LoadMarblesPreset(&settings, static_cast<int32_t>(index));
        RefreshAndRedraw(dialog);
        return FALSE;
    }
    // From here on only button clicks count.
    if (notification != BN_CLICKED) return FALSE;
    if (id == IDC_SURFACE_TO_VIEWER || id == IDC_VIEWER_TO_SURFACE) {
        // CheckRadioButton clears the other buttons in the id range, so the ids of a group must be
        // consecutive, with no other control between them.
        CheckRadioButton(dialog, IDC_SURFACE_TO_VIEWER, IDC_VIEWER_TO_SURFACE, id);
        settings.viewerToSurface = id == IDC_VIEWER_TO_SURFACE ? 1 : 0;
    } else if (id >= IDC_MOTION_BOARD && id <= IDC_MOTION_STARFIELD) {
        // The range test admits four buttons: board, starfield and the two distance buttons, which
        // the last branch below handles together.
        CheckRadioButton(dialog, IDC_MOTION_BOARD, IDC_MOTION_STARFIELD, id);
        if (id == IDC_MOTION_BOARD) {
            settings.motion = MotionBoard;
        } else if (id == IDC_MOTION_STARFIELD) {
            settings.motion = MotionRandom;
        } else {
            settings.motion = MotionDistance;
            // Written only for the two distance buttons; choosing board or starfield leaves the
            // earlier direction in the record. MotionButton makes the reverse choice when the
            // dialog is refreshed.
            settings.distanceOutIn = id == IDC_MOTION_TUB ? 1 : 0;
        }
    } else if (id >= IDC_LIGHT_FIXED && id <= IDC_LIGHT_ROTATION) {
        CheckRadioButton(dialog, IDC_LIGHT_FIXED, IDC_LIGHT_ROTATION, id);
        // The mode is the button's offset in the group: the first button gives 0, the next 1. The
        // button ids must therefore follow the order of the mode values, which LightModeButton
        // maps back by name.
        settings.lightMode = id - IDC_LIGHT_FIXED;
        // A new mode changes which controls are enabled, so the dialog is refreshed from the
        // record.
        RefreshAndRedraw(dialog);
    } else {
        // Any other click lands here; an id that is in no row changes nothing.
        for (const NeutralButton& neutral : kNeutralButtons) {
            if (neutral.buttonId != id) continue;
            const MarblesSlider& row = *FindMarblesSlider(neutral.sliderId);
            // The value is stored before the slider is placed, since PlaceSlider is given the
            // record and not the position. For the hue, position 100 thus stores 1.0f first.
            StoreSliderPosition(row, settings, neutral.position);
            PlaceSlider(dialog, row, settings);
            UpdateWindow(dialog);
        }
    }
    return FALSE;
}

}  // namespace

// Brings the controls in line with the record without changing the record. It runs when the dialog
// opens and again after a preset or a light mode is chosen, so it must work on controls that are
// already filled.
void RefreshMarblesDialog(HWND dialog) {
    const MarblesSettings& settings = Settings();
    CheckRadioButton(dialog, IDC_SURFACE_TO_VIEWER, IDC_VIEWER_TO_SURFACE,
                     settings.viewerToSurface != 0 ? IDC_VIEWER_TO_SURFACE : IDC_SURFACE_TO_VIEWER);
    CheckRadioButton(dialog, IDC_MOTION_BOARD, IDC_MOTION_STARFIELD, MotionButton(settings));
    for (const MarblesSlider& row : kMarbleSliders) PlaceSlider(dialog, row, settings);
    ShowLightMode(dialog, settings.lightMode);
    ShowLightPositions(dialog, settings);
    for (const MarblesSlider& row : kLightSliders) PlaceSlider(dialog, row, settings);
    FillMarblesPresetList(dialog);
}

// Slider moves and commands are passed on to the helpers above; other messages return FALSE, which
// leaves them to the system's default dialog handling.
INT_PTR CALLBACK MarblesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            RefreshMarblesDialog(dialog);
            return FALSE;  // the system does not move the keyboard focus to a control
        case WM_HSCROLL: {
            // A trackbar sends its own window handle in lParam, which is how the row is found.
            const HWND trackbar = reinterpret_cast<HWND>(lParam);
            // The light sliders are tried only if no marble slider took the message; the result is
            // TRUE when either table did.
            return TrackSlider(dialog, kMarbleSliders, trackbar, Settings()) ||
                   TrackSlider(dialog, kLightSliders, trackbar, Settings());
        }
        case WM_COMMAND:
            // The low word of wParam is the control id and the high word its notification code.
            return MarblesCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        default:
            return FALSE;
    }
}

// Returns what RunOptionsDialog gives for this dialog resource and procedure.
int32_t ShowMarblesDialog(const DialogRequest& request) {
    return RunOptionsDialog(request, IDD_MARBLES_OPTIONS, MarblesDialogProc);
}

int32_t PluginShowDialog(const DialogRequest& request) { return ShowMarblesDialog(request); }
