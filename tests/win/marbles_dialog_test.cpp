// The Marbles options dialog, opened through the plug-in's export as the host opens it and
// driven through its controls.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dialog_cases.h"
#include "marbles/marbles_resource.h"
#include "marbles/marbles_settings.h"

namespace {

// MatchDialog compares titles with strcmp, so a single differing character would keep the driver
// from finding the dialog.
constexpr char kTitle[] = "Options for Marbles";

// One name per 32-bit word in record order: 27 names for 108 bytes, so entry 25, lightColour,
// names the word at byte 100. A one-byte flag shares its word with three padding bytes. Adding a
// field to the record needs a name here, or ExpectSameWords no longer compiles.
const char* const kFieldNames[] = {
    "size", "colorHue", "transpStart", "transpEnd", "shadeImpact", "shadeGloss",
    "viewerToSurface and padding", "motion", "distanceOutIn and padding", "relRotateX",
    "relRotateY", "relRotateZ", "timeXFade", "timeStatic", "timeMove", "lightMode",
    "lightPos1.x", "lightPos1.y", "lightPos1.z", "lightPos2.x", "lightPos2.y", "lightPos2.z",
    "lightRotateX", "lightRotateY", "lightRotateZ", "lightColour", "eyeDistance"};

// Compares bits, so NaN equals itself and a changed padding byte is a failure.
void ExpectSameRecord(const MarblesSettings& actual, const MarblesSettings& expected) {
    ExpectSameWords(actual, expected, kFieldNames);
}

// A name's index is its preset number and also its position in the combo box. The names are not
// alphabetical, so a sorted list would break that match.
const char* const kPresetNames[kMarblesPresetCount] = {"Tub Sample", "Board Sample", "Bump Sample",
                                                       "Random Sample", "Tub Sample 2"};

// A preset's record; the padding bytes hold 0xAB, which no preset load may touch.
MarblesSettings PresetRecord(int32_t index) {
    // Filling before loading gives two records of the same preset identical padding, which lets
    // ExpectSameRecord compare a record loaded through the dialog with a fresh one.
    MarblesSettings record;
    std::memset(&record, 0xAB, sizeof record);
    LoadMarblesPreset(&record, index);
    return record;
}

// The fifteen slider rows: trackbar, number field, scale, and the record field they edit.
const std::vector<SliderRowCase>& SliderRows() {
    // Each row ends in cases of trackbar position, stored bits and shown text. Whole fields store
    // the position as an integer, with -360 in two's complement. Percent fields store a float: 70
    // gives 0x3F333333, about 0.7. The bits are exact: 30 gives 0x3E999999, which is 30 * 0.01f,
    // while the literal 0.3f would be 0x3E99999A. Color Hue counts in hundredths, so 255 gives
    // 2.55.
    static const std::vector<SliderRowCase> rows = {
        {"relative Rotate X", IDC_REL_ROTATE_X_SLIDER, IDC_REL_ROTATE_X_VALUE, -360, 360, 10,
         offsetof(MarblesSettings, relRotateX), Shown::Whole, {242, 55, 25, 12}, {272, 57, 128, 10},
         {{-360, static_cast<uint32_t>(-360), "-360"}, {45, 45, "45"}}},
        {"relative Rotate Y", IDC_REL_ROTATE_Y_SLIDER, IDC_REL_ROTATE_Y_VALUE, -360, 360, 10,
         offsetof(MarblesSettings, relRotateY), Shown::Whole, {242, 67, 25, 12}, {272, 69, 128, 10},
         {{360, 360, "360"}}},
        {"relative Rotate Z", IDC_REL_ROTATE_Z_SLIDER, IDC_REL_ROTATE_Z_VALUE, -360, 360, 10,
         offsetof(MarblesSettings, relRotateZ), Shown::Whole, {242, 79, 25, 12}, {272, 81, 128, 10},
         {{-1, static_cast<uint32_t>(-1), "-1"}}},
        {"X-Fade", IDC_XFADE_SLIDER, IDC_XFADE_VALUE, 0, 100, 1, offsetof(MarblesSettings, timeXFade),
         Shown::Percent, {39, 54, 20, 12}, {63, 57, 127, 10}, {{70, 0x3F333333, "70"}, {0, 0, "0"}}},
        {"Static", IDC_STATIC_TIME_SLIDER, IDC_STATIC_TIME_VALUE, 0, 100, 1,
         offsetof(MarblesSettings, timeStatic), Shown::Percent, {39, 66, 20, 12}, {63, 68, 127, 10},
         {{45, 0x3EE66666, "45"}}},
        {"Move", IDC_MOVE_SLIDER, IDC_MOVE_VALUE, 0, 100, 1, offsetof(MarblesSettings, timeMove),
         Shown::Percent, {39, 79, 20, 12}, {63, 81, 127, 10}, {{25, 0x3E800000, "25"}}},
        {"Size", IDC_SIZE_SLIDER, IDC_SIZE_VALUE, 1, 100, 1, offsetof(MarblesSettings, size),
         Shown::Percent, {60, 110, 20, 12}, {83, 113, 117, 10},
         {{1, 0x3C23D70A, "1"}, {100, 0x3F800000, "100"}}},
        {"Transp. Start", IDC_TRANSP_START_SLIDER, IDC_TRANSP_START_VALUE, 0, 100, 1,
         offsetof(MarblesSettings, transpStart), Shown::Percent, {60, 122, 20, 12}, {83, 124, 117, 10},
         {{30, 0x3E999999, "30"}}},
        {"Transp. End", IDC_TRANSP_END_SLIDER, IDC_TRANSP_END_VALUE, 0, 100, 1,
         offsetof(MarblesSettings, transpEnd), Shown::Percent, {60, 135, 20, 12}, {83, 137, 117, 10},
         {{99, 0x3F7D70A3, "99"}}},
        {"Shade Impact", IDC_SHADE_IMPACT_SLIDER, IDC_SHADE_IMPACT_VALUE, 0, 100, 1,
         offsetof(MarblesSettings, shadeImpact), Shown::Percent, {255, 122, 20, 12}, {279, 124, 151, 10},
         {{50, 0x3F000000, "50"}}},
        {"Shade Gloss", IDC_SHADE_GLOSS_SLIDER, IDC_SHADE_GLOSS_VALUE, 1, 15, 10,
         offsetof(MarblesSettings, shadeGloss), Shown::Whole, {255, 135, 20, 12}, {279, 137, 151, 10},
         {{15, 15, "15"}, {1, 1, "1"}}},
        {"Color Hue", IDC_COLOR_HUE_SLIDER, IDC_COLOR_HUE_VALUE, 0, 1000, 10,
         offsetof(MarblesSettings, colorHue), Shown::TwoDecimals, {255, 110, 20, 12}, {279, 113, 121, 10},
         {{1000, 0x41200000, "10.00"}, {1, 0x3C23D70A, "0.01"}, {255, 0x40233333, "2.55"}, {0, 0, "0.00"}}},
        {"light Rotate X", IDC_LIGHT_ROTATE_X_SLIDER, IDC_LIGHT_ROTATE_X_VALUE, -360, 360, 10,
         offsetof(MarblesSettings, lightRotateX), Shown::Whole, {241, 175, 25, 12}, {271, 177, 129, 10},
         {{-360, static_cast<uint32_t>(-360), "-360"}}},
        {"light Rotate Y", IDC_LIGHT_ROTATE_Y_SLIDER, IDC_LIGHT_ROTATE_Y_VALUE, -360, 360, 10,
         offsetof(MarblesSettings, lightRotateY), Shown::Whole, {241, 187, 25, 12}, {271, 189, 129, 10},
         {{90, 90, "90"}}},
        {"light Rotate Z", IDC_LIGHT_ROTATE_Z_SLIDER, IDC_LIGHT_ROTATE_Z_VALUE, -360, 360, 10,
         offsetof(MarblesSettings, lightRotateZ), Shown::Whole, {241, 199, 25, 12}, {271, 201, 129, 10},
         {{0, 0, "0"}}},
    };
    return rows;
}

// The light position boxes and their coordinates.
struct PositionBoxCase {
    int id;
    // Byte offset of a float coordinate; the box shows and accepts it as a whole number.
    size_t offset;
    // Holds x, y, width and height in dialog units, not the left, top, right and bottom that
    // RECT's member names suggest: {110, 180, 25, 12} is a box 25 wide.
    RECT rect;
};

// Tests pair texts with boxes by index, so the order must stay x, y, z of position 1, then x, y, z
// of position 2.
const PositionBoxCase kPositionBoxes[] = {
    {IDC_LIGHT_POS1_X, offsetof(MarblesSettings, lightPos1.x), {110, 180, 25, 12}},
    {IDC_LIGHT_POS1_Y, offsetof(MarblesSettings, lightPos1.y), {135, 180, 25, 12}},
    {IDC_LIGHT_POS1_Z, offsetof(MarblesSettings, lightPos1.z), {160, 180, 25, 12}},
    {IDC_LIGHT_POS2_X, offsetof(MarblesSettings, lightPos2.x), {110, 195, 25, 12}},
    {IDC_LIGHT_POS2_Y, offsetof(MarblesSettings, lightPos2.y), {135, 195, 25, 12}},
    {IDC_LIGHT_POS2_Z, offsetof(MarblesSettings, lightPos2.z), {160, 195, 25, 12}},
};

// Controls only one light mode enables; every other control stays enabled in every mode.
const int kLinearOnly[] = {IDC_LIGHT_POS2_LABEL, IDC_LIGHT_POS2_X, IDC_LIGHT_POS2_Y, IDC_LIGHT_POS2_Z};
// Only the labels and sliders follow the mode; the number fields and neutral buttons of the same
// rows are in kAlwaysEnabled.
const int kRotationOnly[] = {IDC_LIGHT_ROTATE_X_LABEL, IDC_LIGHT_ROTATE_Y_LABEL, IDC_LIGHT_ROTATE_Z_LABEL,
                             IDC_LIGHT_ROTATE_X_SLIDER, IDC_LIGHT_ROTATE_Y_SLIDER, IDC_LIGHT_ROTATE_Z_SLIDER};
const int kAlwaysEnabled[] = {IDC_LIGHT_POS1_X, IDC_LIGHT_POS1_Y, IDC_LIGHT_POS1_Z,
                              IDC_LIGHT_ROTATE_X_VALUE, IDC_LIGHT_ROTATE_Y_VALUE, IDC_LIGHT_ROTATE_Z_VALUE,
                              IDC_LIGHT_ROTATE_X_NEUTRAL, IDC_LIGHT_ROTATE_Y_NEUTRAL,
                              IDC_LIGHT_ROTATE_Z_NEUTRAL, IDC_LIGHT_FIXED, IDC_LIGHT_LINEAR,
                              IDC_LIGHT_ROTATION};

// A mode that is neither linear nor rotation falls back to the Fixed button, so 7 and -1 count as
// fixed.
int LightModeButton(int32_t mode) {
    return mode == LightLinear ? IDC_LIGHT_LINEAR : mode == LightRotation ? IDC_LIGHT_ROTATION : IDC_LIGHT_FIXED;
}

void ExpectLightMode(HWND dialog, int32_t mode) {
    // Comparing with a one-element list fails both when no button is checked and when two are. It
    // relies on the ids of the three buttons lying between Fixed and Rotation.
    EXPECT_EQ(CheckedButtons(dialog, IDC_LIGHT_FIXED, IDC_LIGHT_ROTATION), std::vector<int>{LightModeButton(mode)});
    // Checks both directions: the controls must be enabled in their own mode and disabled in the
    // others, so in fixed mode both groups are off.
    for (int id : kLinearOnly) EXPECT_EQ(IsEnabled(dialog, id), mode == LightLinear) << id;
    for (int id : kRotationOnly) EXPECT_EQ(IsEnabled(dialog, id), mode == LightRotation) << id;
    for (int id : kAlwaysEnabled) EXPECT_TRUE(IsEnabled(dialog, id)) << id;
}

// Board and Starfield depend on motion alone. Any other motion, even an unknown one, is shown as
// Tub or Bump according to distanceOutIn: motion 7 with the flag set gives Tub.
int MotionButton(const MarblesSettings& record) {
    if (record.motion == MotionBoard) return IDC_MOTION_BOARD;
    if (record.motion == MotionRandom) return IDC_MOTION_STARFIELD;
    return record.distanceOutIn != 0 ? IDC_MOTION_TUB : IDC_MOTION_BUMP;
}

// Everything a refresh shows for a record.
void ExpectControlsShow(HWND dialog, const MarblesSettings& record) {
    // Reads the expected values from the record at the moment of the call, so a step can use it
    // after a click to prove that screen and record agree.
    for (const SliderRowCase& row : SliderRows()) ExpectSliderShows(dialog, row, record);
    // Any non-zero flag counts as set, so a stored 200 checks Viewer to Surface.
    EXPECT_EQ(CheckedButtons(dialog, IDC_SURFACE_TO_VIEWER, IDC_VIEWER_TO_SURFACE),
              std::vector<int>{record.viewerToSurface != 0 ? IDC_VIEWER_TO_SURFACE : IDC_SURFACE_TO_VIEWER});
    // The id range from Board to Starfield has to take in Tub and Bump as well, or a second
    // checked button would go unnoticed.
    EXPECT_EQ(CheckedButtons(dialog, IDC_MOTION_BOARD, IDC_MOTION_STARFIELD), std::vector<int>{MotionButton(record)});
    ExpectLightMode(dialog, record.lightMode);
    // The cast drops the fraction, 2.5 becoming "2". It is defined only for values an int32_t can
    // hold, so records with NaN or 1e10 in a position need literal texts, as in
    // PositionBoxesShowTheValuesTruncated.
    for (const PositionBoxCase& box : kPositionBoxes)
        EXPECT_EQ(ControlText(dialog, box.id),
                  std::to_string(static_cast<int32_t>(FloatFromBits(WordAt(record, box.offset))))) << box.id;
}

class MarblesDialogTest : public OptionsDialogTest {
protected:
    MarblesDialogTest() : OptionsDialogTest(MarblesFacts(), kTitle) {}
};

TEST_F(MarblesDialogTest, NullSettingsShowNoDialog) { ExpectNoDialogWithoutSettings(); }

// The default record comes from the DLL itself, and the literal texts below pin what it must
// contain, so an error in the defaults is not hidden by comparing the record with itself.
TEST_F(MarblesDialogTest, OpensShowingTheDefaultRecordWithTubSampleInThePresetList) {
    using GetDefault = int32_t (*)(void*);
    const auto getDefault = reinterpret_cast<GetDefault>(
        reinterpret_cast<void*>(GetProcAddress(plugin_, "vxDLLGetDefault")));
    ASSERT_NE(getDefault, nullptr);
    MarblesSettings record;
    // The pattern stays in whatever bytes the DLL leaves alone, and the final comparison then
    // shows whether the dialog touched them.
    std::memset(&record, 0xAB, sizeof record);
    getDefault(&record);
    const MarblesSettings before = record;
    // Capturing by reference works because the dialog is modal: the steps run inside Drive, while
    // the locals still exist.
    Drive(&record, {[&](HWND dialog) {
        ExpectControlsShow(dialog, record);
        EXPECT_TRUE(IsChecked(dialog, IDC_SURFACE_TO_VIEWER));
        EXPECT_TRUE(IsChecked(dialog, IDC_MOTION_TUB));
        EXPECT_TRUE(IsChecked(dialog, IDC_LIGHT_ROTATION));
        EXPECT_TRUE(IsEnabled(dialog, IDC_LIGHT_ROTATE_Z_SLIDER));
        EXPECT_FALSE(IsEnabled(dialog, IDC_LIGHT_POS2_LABEL));
        EXPECT_EQ(ControlText(dialog, IDC_SIZE_VALUE), "3");
        EXPECT_EQ(TrackbarPosition(dialog, IDC_SIZE_SLIDER), 3);
        EXPECT_EQ(ControlText(dialog, IDC_TRANSP_END_VALUE), "65");
        // The hue trackbar counts hundredths, so a stored 2.0 stands at 200 and reads "2.00".
        EXPECT_EQ(TrackbarPosition(dialog, IDC_COLOR_HUE_SLIDER), 200);
        EXPECT_EQ(ControlText(dialog, IDC_COLOR_HUE_VALUE), "2.00");
        EXPECT_EQ(ControlText(dialog, IDC_SHADE_GLOSS_VALUE), "3");
        EXPECT_EQ(TrackbarPosition(dialog, IDC_LIGHT_ROTATE_Z_SLIDER), 360);
        EXPECT_EQ(ControlText(dialog, IDC_LIGHT_POS1_X), "10");
        EXPECT_EQ(ControlText(dialog, IDC_LIGHT_POS2_Z), "0");
        // Compares order as well as content, since the position in the list selects the preset.
        EXPECT_EQ(ListEntries(dialog, IDC_PRESET_LIST),
                  std::vector<std::string>(std::begin(kPresetNames), std::end(kPresetNames)));
        EXPECT_EQ(ListSelection(dialog, IDC_PRESET_LIST), 0);
        EXPECT_EQ(ControlText(dialog, IDC_PRESET_LIST), "Tub Sample");
    }});
    ExpectSameRecord(record, before);  // opening and "OK" write back what the boxes showed
}

TEST_F(MarblesDialogTest, ControlsHaveTheirKindsPlacesAndScales) {
    MarblesSettings record = PresetRecord(0);
    const LONG radio = BS_AUTORADIOBUTTON;
    // After the rectangle come style bits to be present, a mask and the value expected under it.
    // Auto radio buttons clear the others of their group, so the first of each group carries
    // WS_GROUP; the rest have that bit in the mask but not in the value, because a stray one would
    // split the group. In the same way the combo box must lack CBS_SORT.
    const std::vector<ControlCase> controls = {
        {IDC_SURFACE_TO_VIEWER, "Button", "Surface to Viewer", {10, 15, 75, 8}, WS_GROUP, BS_TYPEMASK, radio},
        {IDC_VIEWER_TO_SURFACE, "Button", "Viewer to Surface", {10, 25, 72, 10}, 0, BS_TYPEMASK | WS_GROUP, radio},
        {IDC_MOTION_BOARD, "Button", "Simultaneously (Board)", {206, 15, 87, 10}, WS_GROUP, BS_TYPEMASK, radio},
        {IDC_MOTION_TUB, "Button", "Distance Out/In (Tub)", {296, 15, 85, 10}, 0, BS_TYPEMASK | WS_GROUP, radio},
        {IDC_MOTION_BUMP, "Button", "Distance In/Out (Bump)", {296, 25, 91, 10}, 0, BS_TYPEMASK | WS_GROUP, radio},
        {IDC_MOTION_STARFIELD, "Button", "Randomly (Starfield)", {206, 25, 79, 10}, 0, BS_TYPEMASK | WS_GROUP, radio},
        {IDC_LIGHT_FIXED, "Button", "Fix position", {10, 175, 51, 10}, WS_GROUP, BS_TYPEMASK, radio},
        {IDC_LIGHT_LINEAR, "Button", "Linear motion", {10, 185, 58, 10}, 0, BS_TYPEMASK | WS_GROUP, radio},
        {IDC_LIGHT_ROTATION, "Button", "Rotation", {10, 195, 43, 10}, 0, BS_TYPEMASK | WS_GROUP, radio},
        {IDC_REL_ROTATE_X_NEUTRAL, "Button", "neutral", {405, 55, 24, 10}, 0, BS_TYPEMASK, BS_PUSHBUTTON},
        {IDC_REL_ROTATE_Y_NEUTRAL, "Button", "neutral", {405, 67, 24, 10}, 0, BS_TYPEMASK, BS_PUSHBUTTON},
        {IDC_REL_ROTATE_Z_NEUTRAL, "Button", "neutral", {405, 80, 24, 10}, 0, BS_TYPEMASK, BS_PUSHBUTTON},
        {IDC_COLOR_HUE_NEUTRAL, "Button", "neutral", {405, 112, 24, 10}, 0, BS_TYPEMASK, BS_PUSHBUTTON},
        {IDC_LIGHT_ROTATE_X_NEUTRAL, "Button", "neutral", {405, 177, 24, 10}, 0, BS_TYPEMASK, BS_PUSHBUTTON},
        {IDC_LIGHT_ROTATE_Y_NEUTRAL, "Button", "neutral", {405, 189, 24, 10}, 0, BS_TYPEMASK, BS_PUSHBUTTON},
        {IDC_LIGHT_ROTATE_Z_NEUTRAL, "Button", "neutral", {405, 201, 24, 10}, 0, BS_TYPEMASK, BS_PUSHBUTTON},
        {IDC_LIGHT_POS2_LABEL, "Static", "Position 2", {75, 195, 32, 8}, 0, 0, 0},
        {IDC_LIGHT_ROTATE_X_LABEL, "Static", "Rotate X", {205, 177, 29, 10}, 0, 0, 0},
        {IDC_LIGHT_ROTATE_Y_LABEL, "Static", "Rotate Y", {205, 190, 29, 10}, 0, 0, 0},
        {IDC_LIGHT_ROTATE_Z_LABEL, "Static", "Rotate Z", {205, 201, 29, 10}, 0, 0, 0},
        // The combo box hands WS_VSCROLL on to its list.
        {IDC_PRESET_LIST, "ComboBox", nullptr, {60, 235, 110, 0}, WS_TABSTOP, 3 | CBS_SORT, CBS_DROPDOWN},
        {IDC_RESET_DEFAULTS, "Button", "Reset Defaults", {175, 235, 53, 14}, 0, BS_TYPEMASK, BS_PUSHBUTTON},
        {IDOK, "Button", "OK", {385, 235, 50, 14}, 0, BS_TYPEMASK, BS_DEFPUSHBUTTON},
    };
    Drive(&record, {[&](HWND dialog) {
        ExpectLayout(dialog, kTitle, 444, 255, controls, SliderRows());
        for (const PositionBoxCase& box : kPositionBoxes) {
            EXPECT_EQ(ClassOf(dialog, box.id), "Edit");
            // ES_READONLY is in the mask but not in the expected value: the box has to accept
            // typing.
            EXPECT_EQ(StyleOf(dialog, box.id) & (ES_READONLY | ES_AUTOHSCROLL), ES_AUTOHSCROLL) << box.id;
            EXPECT_TRUE(HasBorder(dialog, box.id)) << box.id;
            ExpectControlRect(dialog, box.id, box.rect);
        }
    }});
}

// SliderRows() also feeds the layout test and ExpectControlsShow, so a row added there is covered
// in all three places.
TEST_F(MarblesDialogTest, SlidersStoreAndShowTheirValues) {
    MarblesSettings record = PresetRecord(0);
    Drive(&record, SliderSteps(record, SliderRows(), kFieldNames));
}

TEST_F(MarblesDialogTest, NeutralButtonsResetTheirSlider) {
    struct Case {
        int buttonId, sliderId, fieldId;
        size_t offset;
        // A position away from neutral, so that the click has something to undo.
        int32_t movedTo;
        // Raw bits, because the fields differ in type: the rotations are integers with neutral 0,
        // while the hue is a float whose neutral is 1.0, shown as "1.00" at position 100.
        uint32_t neutralBits;
        const char* shown;
        int32_t position;
    };
    const Case cases[] = {
        {IDC_REL_ROTATE_X_NEUTRAL, IDC_REL_ROTATE_X_SLIDER, IDC_REL_ROTATE_X_VALUE, offsetof(MarblesSettings, relRotateX), 123, 0, "0", 0},
        {IDC_REL_ROTATE_Y_NEUTRAL, IDC_REL_ROTATE_Y_SLIDER, IDC_REL_ROTATE_Y_VALUE, offsetof(MarblesSettings, relRotateY), -200, 0, "0", 0},
        {IDC_REL_ROTATE_Z_NEUTRAL, IDC_REL_ROTATE_Z_SLIDER, IDC_REL_ROTATE_Z_VALUE, offsetof(MarblesSettings, relRotateZ), 17, 0, "0", 0},
        {IDC_COLOR_HUE_NEUTRAL, IDC_COLOR_HUE_SLIDER, IDC_COLOR_HUE_VALUE, offsetof(MarblesSettings, colorHue), 555, 0x3F800000, "1.00", 100},
        {IDC_LIGHT_ROTATE_X_NEUTRAL, IDC_LIGHT_ROTATE_X_SLIDER, IDC_LIGHT_ROTATE_X_VALUE, offsetof(MarblesSettings, lightRotateX), 300, 0, "0", 0},
        {IDC_LIGHT_ROTATE_Y_NEUTRAL, IDC_LIGHT_ROTATE_Y_SLIDER, IDC_LIGHT_ROTATE_Y_VALUE, offsetof(MarblesSettings, lightRotateY), -90, 0, "0", 0},
        {IDC_LIGHT_ROTATE_Z_NEUTRAL, IDC_LIGHT_ROTATE_Z_SLIDER, IDC_LIGHT_ROTATE_Z_VALUE, offsetof(MarblesSettings, lightRotateZ), 360, 0, "0", 0},
    };
    // The cases run in one dialog on one record, so each step starts from what the earlier ones
    // left.
    MarblesSettings record = PresetRecord(4);
    std::vector<DialogStep> steps;
    for (const Case& c : cases) {
        steps.push_back([&record, &c](HWND dialog) {
            SCOPED_TRACE(c.buttonId);
            MoveSlider(dialog, c.sliderId, c.movedTo);
            // Copied after the slider has moved, so the comparison fails if the button changes any
            // field but its own, and also if it leaves the moved value in place.
            MarblesSettings expected = record;
            SetWordAt(expected, c.offset, c.neutralBits);
            Click(dialog, c.buttonId);
            ExpectSameRecord(record, expected);
            EXPECT_EQ(ControlText(dialog, c.fieldId), c.shown);
            EXPECT_EQ(TrackbarPosition(dialog, c.sliderId), c.position);
        });
    }
    Drive(&record, steps);
}

// The cases form a chain, each row giving the state after its click on top of the previous row.
// Tub sets motion 1 and the flag; Starfield then changes motion to 2 and leaves the flag at 1;
// Bump later returns to motion 1 and clears it. Reordering the rows changes what they must expect.
TEST_F(MarblesDialogTest, DirectionAndMotionButtonsStoreTheirValues) {
    struct Case {
        int buttonId;
        uint8_t viewerToSurface;
        int32_t motion;
        uint8_t distanceOutIn;
    };
    // From "Bump Sample" (motion 1, distanceOutIn 0): Board and Starfield keep distanceOutIn.
    const Case cases[] = {
        {IDC_VIEWER_TO_SURFACE, 1, 1, 0}, {IDC_MOTION_BOARD, 1, 0, 0},    {IDC_MOTION_TUB, 1, 1, 1},
        {IDC_MOTION_STARFIELD, 1, 2, 1},  {IDC_SURFACE_TO_VIEWER, 0, 2, 1}, {IDC_MOTION_BOARD, 0, 0, 1},
        {IDC_MOTION_BUMP, 0, 1, 0},       {IDC_MOTION_STARFIELD, 0, 2, 0},
    };
    MarblesSettings record = PresetRecord(2);
    std::vector<DialogStep> steps;
    for (const Case& c : cases) {
        steps.push_back([&record, &c](HWND dialog) {
            SCOPED_TRACE(c.buttonId);
            TypeInto(dialog, IDC_LIGHT_POS1_X, "77");  // these buttons refresh nothing
            // Taken after typing: the 77 is only on screen, and the comparison below also fails if
            // the click stores it.
            MarblesSettings expected = record;
            expected.viewerToSurface = c.viewerToSurface;
            expected.motion = c.motion;
            expected.distanceOutIn = c.distanceOutIn;
            Click(dialog, c.buttonId);
            ExpectSameRecord(record, expected);
            // Tells the two groups apart by id, which needs the direction buttons to be numbered
            // below the motion buttons.
            const int first = c.buttonId <= IDC_VIEWER_TO_SURFACE ? IDC_SURFACE_TO_VIEWER : IDC_MOTION_BOARD;
            const int last = c.buttonId <= IDC_VIEWER_TO_SURFACE ? IDC_VIEWER_TO_SURFACE : IDC_MOTION_STARFIELD;
            EXPECT_EQ(CheckedButtons(dialog, first, last), std::vector<int>{c.buttonId});
            // A refresh would have rewritten the box from the record, so the surviving 77 shows
            // that none took place.
            EXPECT_EQ(ControlText(dialog, IDC_LIGHT_POS1_X), "77");
            // The boxes are read on "OK"; this leaves 10 there instead of 77.
            TypeInto(dialog, IDC_LIGHT_POS1_X, "10");
        });
    }
    Drive(&record, steps);
}

// Includes values the buttons never store, such as flag 200, motion 7 and light modes 7 and -1.
// Each must be shown as some button yet survive "OK" unchanged.
TEST_F(MarblesDialogTest, OpeningChecksTheButtonsOfTheStoredValues) {
    struct Case {
        uint8_t viewerToSurface;
        int32_t motion;
        uint8_t distanceOutIn;
        int32_t lightMode;
    };
    // The fifth row, for example, shows Viewer to Surface, Tub and Fix position: motion 7 falls
    // through to the flag, and mode -1 counts as fixed.
    const Case cases[] = {
        {0, 0, 1, LightFixed},  {1, 2, 1, LightLinear}, {200, 1, 0, LightRotation},
        {0, 1, 1, 7},           {1, 7, 1, -1},          {0, -1, 0, LightLinear},
    };
    for (const Case& c : cases) {
        // The conversion to int makes the flag print as a number; a uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << c.motion << "/" << int{c.distanceOutIn} << " light " << c.lightMode);
        MarblesSettings record = PresetRecord(0);
        record.viewerToSurface = c.viewerToSurface;
        record.motion = c.motion;
        record.distanceOutIn = c.distanceOutIn;
        record.lightMode = c.lightMode;
        const MarblesSettings before = record;
        Drive(&record, {[&record](HWND dialog) { ExpectControlsShow(dialog, record); }});
        // Fails if opening or "OK" replaces an unknown value by the one its button stands for. The
        // preset's positions are whole numbers, so reading the boxes back does not alter them.
        ExpectSameRecord(record, before);
    }
}

TEST_F(MarblesDialogTest, LightModeButtonsSetTheModeAndRefreshTheDialog) {
    MarblesSettings record = PresetRecord(0);
    // Distinct whole numbers, so a refresh of the second position is visible and loses nothing to
    // truncation.
    record.lightPos2 = Vector3{-4.0f, 5.0f, 6.0f};
    std::vector<DialogStep> steps;
    // The preset starts in rotation mode, so each click in this order is a real change of mode.
    for (int32_t mode : {LightLinear, LightFixed, LightRotation, LightLinear}) {
        steps.push_back([&record, mode](HWND dialog) {
            SCOPED_TRACE(mode);
            TypeInto(dialog, IDC_LIGHT_POS1_X, "50");  // replaced by the refresh
            TypeInto(dialog, IDC_LIGHT_POS2_Y, "-50");
            MoveSlider(dialog, IDC_SIZE_SLIDER, 7);
            // TBM_SETPOS notifies nobody, so the thumb stands at 90 while the record still holds 7
            // percent. Only a refresh from the record can bring it back.
            SendDlgItemMessageA(dialog, IDC_SIZE_SLIDER, TBM_SETPOS, TRUE, 90);  // not stored
            Click(dialog, LightModeButton(mode));
            EXPECT_EQ(record.lightMode, mode);
            // The typed 50 and -50 must be dropped, not stored, when the mode changes.
            EXPECT_EQ(record.lightPos1.x, 10.0f);
            EXPECT_EQ(record.lightPos2.y, 5.0f);
            ExpectControlsShow(dialog, record);
            EXPECT_EQ(TrackbarPosition(dialog, IDC_SIZE_SLIDER), 7);
        });
    }
    Drive(&record, steps);
}

// A text counts only if all of it is a whole number within int32_t; spaces around it are allowed.
// "12abc", "1.5" and "99999999999" therefore give 0, not 12, 1 or a clamped maximum.
TEST_F(MarblesDialogTest, PositionBoxesAreReadOnOk) {
    struct Case {
        const char* typed;
        // A float cannot hold 2147483647; both the literal and the stored value are 2147483648.
        float stored;
    };
    // Six texts per dialog, one per box.
    const std::vector<std::vector<Case>> runs = {
        {{"50", 50.0f}, {"-7", -7.0f}, {"abc", 0.0f}, {"", 0.0f}, {"12abc", 0.0f}, {" 12 ", 12.0f}},
        {{"+3", 3.0f}, {"-", 0.0f}, {"99999999999", 0.0f}, {"2147483647", 2147483647.0f},
         {"-2147483648", -2147483648.0f}, {"1.5", 0.0f}},
    };
    for (const std::vector<Case>& run : runs) {
        MarblesSettings record = PresetRecord(0);
        MarblesSettings expected = record;
        // Builds the expected record through the same offsets the boxes use, so a box wired to the
        // wrong coordinate shows up as two wrong words.
        for (size_t i = 0; i < run.size(); ++i) {
            const float value = run[i].stored;
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            SetWordAt(expected, kPositionBoxes[i].offset, bits);
        }
        Drive(&record, {[&](HWND dialog) {
            for (size_t i = 0; i < run.size(); ++i) TypeInto(dialog, kPositionBoxes[i].id, run[i].typed);
            // Typing alone leaves the record as it was; the preset's 10 is still there although
            // the box reads another text.
            EXPECT_EQ(record.lightPos1.x, 10.0f);  // nothing is stored before "OK"
        }});
        ExpectSameRecord(record, expected);
    }
}

TEST_F(MarblesDialogTest, PositionBoxesShowTheValuesTruncated) {
    MarblesSettings record = PresetRecord(0);
    // Covers the conversions to text: fractions are cut towards zero (-3.7 gives "-3"), NaN gives
    // "0", 1e10 is held at the int32_t maximum, and -0.5 gives "0" without a sign.
    record.lightPos1 = Vector3{10.9f, -3.7f, std::numeric_limits<float>::quiet_NaN()};
    record.lightPos2 = Vector3{1e10f, -0.5f, 2.5f};
    const char* const shown[] = {"10", "-3", "0", "2147483647", "0", "2"};
    Drive(&record, {[&](HWND dialog) {
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ControlText(dialog, kPositionBoxes[i].id), shown[i]) << i;
    }});
    // "OK" stores what the boxes show.
    EXPECT_EQ(record.lightPos1.x, 10.0f);
    // Opening and confirming is therefore not neutral for fractional positions: -3.7 comes back as
    // -3.
    EXPECT_EQ(record.lightPos1.y, -3.0f);
    EXPECT_EQ(record.lightPos1.z, 0.0f);
    EXPECT_EQ(record.lightPos2.x, 2147483647.0f);
    EXPECT_EQ(record.lightPos2.y, 0.0f);
    EXPECT_EQ(record.lightPos2.z, 2.0f);
}

TEST_F(MarblesDialogTest, PresetListLoadsTheChosenPresetAndKeepsShowingIt) {
    MarblesSettings record = PresetRecord(0);
    // These three edits must be overwritten by the load. None of the tables above has a control
    // for lightColour, so only the record comparison would notice a preset that left it alone.
    record.size = 0.5f;
    record.lightMode = LightFixed;
    record.lightColour = 0x123456;
    std::vector<DialogStep> steps;
    // Starts away from preset 0 and never repeats an index, so each choice has to replace a
    // different preset.
    for (int32_t index : {3, 1, 4, 2, 0}) {
        steps.push_back([&record, index](HWND dialog) {
            SCOPED_TRACE(index);
            ChooseListEntry(dialog, IDC_PRESET_LIST, index);
            ExpectSameRecord(record, PresetRecord(index));
            ExpectControlsShow(dialog, record);
            EXPECT_EQ(ListSelection(dialog, IDC_PRESET_LIST), index);
            // A refresh that filled the list again would double its entries.
            EXPECT_EQ(ListEntries(dialog, IDC_PRESET_LIST).size(), static_cast<size_t>(kMarblesPresetCount));
        });
    }
    // Literal texts, since comparing with PresetRecord only proves agreement with
    // LoadMarblesPreset, not that the preset holds these values.
    steps.push_back([&record](HWND dialog) {  // "Random Sample"
        ChooseListEntry(dialog, IDC_PRESET_LIST, 3);
        EXPECT_TRUE(IsChecked(dialog, IDC_MOTION_STARFIELD));
        EXPECT_EQ(ControlText(dialog, IDC_MOVE_VALUE), "25");
        EXPECT_EQ(ControlText(dialog, IDC_REL_ROTATE_Z_VALUE), "0");
        EXPECT_EQ(ControlText(dialog, IDC_PRESET_LIST), "Random Sample");
    });
    Drive(&record, steps);

    // Reopened on the "Random Sample" record, the list shows "Tub Sample" again.
    Drive(&record, {[](HWND dialog) { EXPECT_EQ(ListSelection(dialog, IDC_PRESET_LIST), 0); }});
    // The list showing its first entry on opening must not load that preset: the record is still
    // number 3.
    ExpectSameRecord(record, PresetRecord(3));
}

// Reset changes the record but not the list, so afterwards the list can read "Random Sample" while
// the values are those of "Tub Sample".
TEST_F(MarblesDialogTest, ResetDefaultsLoadsTubSampleAndKeepsTheListsChoice) {
    for (int32_t chosen : {-1, 3}) {  // -1: the list as the dialog opened ("Tub Sample")
        SCOPED_TRACE(chosen);
        MarblesSettings record = PresetRecord(4);
        Drive(&record, {[&record, chosen](HWND dialog) {
            // Choosing loads preset 3 at once, so in this run the reset starts from that record,
            // and in the other from preset 4.
            if (chosen >= 0) ChooseListEntry(dialog, IDC_PRESET_LIST, chosen);
            // Adds a change made by hand, which the reset also has to undo.
            MoveSlider(dialog, IDC_SHADE_GLOSS_SLIDER, 9);
            Click(dialog, IDC_RESET_DEFAULTS);
            ExpectSameRecord(record, PresetRecord(0));
            ExpectControlsShow(dialog, record);
            EXPECT_EQ(ListSelection(dialog, IDC_PRESET_LIST), chosen >= 0 ? chosen : 0);
        }});
    }
}

// NaN is shown as 0, while a negative fraction keeps its sign: -0.25 reads "-25". Looking at such
// a record must not repair it.
TEST_F(MarblesDialogTest, DamagedFractionsShowSafeNumbers) {
    MarblesSettings record = PresetRecord(0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    record.size = nan;
    record.timeMove = nan;
    record.colorHue = nan;
    record.transpEnd = -0.25f;
    const MarblesSettings before = record;
    Drive(&record, {[](HWND dialog) {
        EXPECT_EQ(ControlText(dialog, IDC_SIZE_VALUE), "0");
        // The Size trackbar starts at 1, so here text and thumb disagree: "0" beside position 1.
        EXPECT_EQ(TrackbarPosition(dialog, IDC_SIZE_SLIDER), 1);  // the trackbar keeps to its range
        EXPECT_EQ(ControlText(dialog, IDC_MOVE_VALUE), "0");
        EXPECT_EQ(TrackbarPosition(dialog, IDC_MOVE_SLIDER), 0);
        EXPECT_EQ(TrackbarPosition(dialog, IDC_COLOR_HUE_SLIDER), 0);
        EXPECT_EQ(ControlText(dialog, IDC_TRANSP_END_VALUE), "-25");
    }});
    // Works with the NaN fields because words are compared as bits; a float comparison would fail
    // on them even when nothing changed.
    ExpectSameRecord(record, before);
}

TEST_F(MarblesDialogTest, EscapeAndTheCloseBoxLeaveTheDialogOpen) {
    MarblesSettings record = PresetRecord(0);
    // Typed first, so the attempts to close run while the box differs from the record. A dialog
    // that stored on Escape would be caught.
    std::vector<DialogStep> steps = {[](HWND dialog) { TypeInto(dialog, IDC_LIGHT_POS1_Y, "33"); }};
    // Copies each step behind the typing one; order matters, as the driver runs one step per tick
    // from the front.
    for (DialogStep& step : EscapeSteps(record, kFieldNames)) steps.push_back(step);  // nothing stored yet
    Drive(&record, steps);
    // The typed text outlived the attempts to close, and the normal "OK" still read it.
    EXPECT_EQ(record.lightPos1.y, 33.0f);  // stored by "OK"
}

}  // namespace
