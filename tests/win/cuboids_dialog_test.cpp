// The Cuboids options dialog, opened through the plug-in's export as the host opens it and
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

#include "cuboids/cuboids_resource.h"
#include "cuboids/cuboids_settings.h"
#include "cuboids/cuboids_strings.h"
#include "dialog_cases.h"

namespace {

// Checks the options dialog against a settings record that the test and the dialog share. Drive
// opens the dialog on the record's address, runs the steps in order and ends with a click on OK. A
// step works a control, then reads both the record and the controls while the dialog is still
// open, so the record has to outlive the Drive call. Expected values come from the preset table
// and the slider table.
constexpr char kTitle[] = "Options for Cuboids";

// A record as the given preset leaves it (values as the host stores them).
struct PresetValues {
    int32_t columns, rows, direction, fixedRotation, rotationPattern;
    // Kept as float bits so the expected value is exact: 0x3E99999A is the float nearest 0.3,
    // while the slider at 30 stores 0x3E999999, one unit lower.
    uint32_t durationBits, zMoveBits;
};

// The row number is the preset's number, its place in the preset list and its offset from
// CUBOIDS_FIRST_PRESET_STRING, so rows cannot be reordered alone.
const PresetValues kPresets[kCuboidsPresetCount] = {
    {1, 1, 1, 1, 2, 0x3F800000, 0x00000000},     // big block
    {1, 21, 3, 1, 5, 0x3F333333, 0x00000000},    // weird slices 1
    {21, 1, 1, 1, 2, 0x3F333333, 0x00000000},    // weird slices 2
    {12, 12, 6, 0, 0, 0x3E99999A, 0x3E4CCCCD},   // wave
    {21, 21, 3, 0, 0, 0x3F333333, 0x3F800000},   // high fly
    {1, 21, 3, 1, 0, 0x3F19999A, 0x00000000},    // twisted slices
    {21, 1, 5, 1, 2, 0x3F333333, 0x00000000},    // weird slices 3
};

// Builds the full record a preset should leave. Impact, gloss and outline are the same for each
// preset, so they are set here and not in the table. The index is not checked and must be from 0
// to kCuboidsPresetCount - 1.
CuboidsSettings PresetRecord(int32_t index) {
    const PresetValues& p = kPresets[index];
    CuboidsSettings record{};
    record.impact = 0.5f;
    record.gloss = 1;
    record.columns = p.columns;
    record.rows = p.rows;
    record.duration = FloatFromBits(p.durationBits);
    record.zMove = FloatFromBits(p.zMoveBits);
    record.direction = p.direction;
    record.fixedRotation = p.fixedRotation;
    record.rotationPattern = p.rotationPattern;
    record.outline = 0;
    return record;
}

// SliderSteps and EscapeSteps keep a reference to this array in the steps they return, so it must
// outlive them.
const char* const kFieldNames[] = {"impact", "gloss", "columns", "rows", "duration", "zMove",
                                   "direction", "fixedRotation", "rotationPattern", "outline"};

void ExpectSameRecord(const CuboidsSettings& actual, const CuboidsSettings& expected) {
    ExpectSameWords(actual, expected, kFieldNames);
}

// The six slider rows: trackbar, number field, scale, and the record field they edit.
const std::vector<SliderRowCase>& SliderRows() {
    // Static because the steps from SliderSteps hold references to these rows and run after it has
    // returned. The two rectangles are the number field's, then the trackbar's. A case gives
    // slider position, stored bits and shown text: Impact at 37 stores 0x3EBD70A4, the float
    // nearest 0.37, and shows "37".
    static const std::vector<SliderRowCase> rows = {
        {"X", IDC_COLUMNS_SLIDER, IDC_COLUMNS_VALUE, 1, 200, 10, offsetof(CuboidsSettings, columns),
         Shown::Whole, {45, 20, 25, 12}, {75, 20, 235, 12}, {{1, 1, "1"}, {137, 137, "137"}, {200, 200, "200"}}},
        {"Y", IDC_ROWS_SLIDER, IDC_ROWS_VALUE, 1, 200, 10, offsetof(CuboidsSettings, rows), Shown::Whole,
         {45, 35, 25, 12}, {75, 35, 235, 12}, {{2, 2, "2"}, {199, 199, "199"}}},
        {"Impact", IDC_IMPACT_SLIDER, IDC_IMPACT_VALUE, 0, 100, 1, offsetof(CuboidsSettings, impact),
         Shown::Percent, {45, 196, 25, 12}, {75, 196, 235, 12},
         {{0, 0x00000000, "0"}, {37, 0x3EBD70A4, "37"}, {100, 0x3F800000, "100"}}},
        {"Gloss", IDC_GLOSS_SLIDER, IDC_GLOSS_VALUE, 1, 5, 10, offsetof(CuboidsSettings, gloss), Shown::Whole,
         {45, 210, 25, 12}, {75, 210, 235, 12}, {{5, 5, "5"}, {3, 3, "3"}}},
        {"Duration", IDC_DURATION_SLIDER, IDC_DURATION_VALUE, 0, 100, 1, offsetof(CuboidsSettings, duration),
         Shown::Percent, {45, 76, 25, 12}, {75, 76, 235, 12},
         {{70, 0x3F333333, "70"}, {1, 0x3C23D70A, "1"}, {100, 0x3F800000, "100"}, {30, 0x3E999999, "30"}}},
        {"Z-Move", IDC_ZMOVE_SLIDER, IDC_ZMOVE_VALUE, 0, 100, 1, offsetof(CuboidsSettings, zMove),
         Shown::Percent, {45, 90, 25, 12}, {75, 90, 235, 12}, {{20, 0x3E4CCCCC, "20"}, {99, 0x3F7D70A3, "99"}}},
    };
    return rows;
}

class CuboidsDialogTest : public OptionsDialogTest {
protected:
    CuboidsDialogTest() : OptionsDialogTest(CuboidsFacts(), kTitle) {}
};

// Everything a refresh shows for a record.
void ExpectControlsShow(HWND dialog, const CuboidsSettings& record) {
    // Holds only for records in range: a whole value must equal its slider's position, so 500
    // columns would fail on a slider that ends at 200. Direction must be 1 to 6 and the pattern 0
    // to 5.
    for (const SliderRowCase& row : SliderRows()) ExpectSliderShows(dialog, row, record);
    // Comparing with a one-element list also proves that no second button of the group is checked.
    EXPECT_EQ(CheckedButtons(dialog, IDC_RANDOM_ROTATION, IDC_FIXED_ROTATION),
              std::vector<int>{record.fixedRotation != 0 ? IDC_FIXED_ROTATION : IDC_RANDOM_ROTATION});
    EXPECT_EQ(CheckedButtons(dialog, IDC_PATTERN_0, IDC_PATTERN_5),
              std::vector<int>{IDC_PATTERN_0 + record.rotationPattern});
    // With random rotation the pattern buttons are disabled, but the stored pattern stays checked.
    for (int id = IDC_PATTERN_0; id <= IDC_PATTERN_5; ++id)
        EXPECT_EQ(IsEnabled(dialog, id), record.fixedRotation != 0) << id;
    // Directions count from 1 and patterns from 0, hence the - 1: direction 3 gives
    // IDC_DIRECTION_DLR + 2, which is IDC_DIRECTION_DTB. The control ids must stay consecutive.
    EXPECT_EQ(CheckedButtons(dialog, IDC_DIRECTION_DLR, IDC_DIRECTION_DOUT),
              std::vector<int>{IDC_DIRECTION_DLR + record.direction - 1});
}

TEST_F(CuboidsDialogTest, NullSettingsShowNoDialog) { ExpectNoDialogWithoutSettings(); }

TEST_F(CuboidsDialogTest, OpensShowingTheRecordWithWaveInThePresetList) {
    CuboidsSettings record = PresetRecord(1);  // weird slices 1
    const CuboidsSettings before = record;
    Drive(&record, {[&](HWND dialog) {
        ExpectControlsShow(dialog, record);
        EXPECT_EQ(ControlText(dialog, IDC_COLUMNS_VALUE), "1");
        EXPECT_EQ(ControlText(dialog, IDC_ROWS_VALUE), "21");
        EXPECT_EQ(ControlText(dialog, IDC_DURATION_VALUE), "70");
        EXPECT_EQ(ControlText(dialog, IDC_ZMOVE_VALUE), "0");
        EXPECT_EQ(ControlText(dialog, IDC_IMPACT_VALUE), "50");
        EXPECT_EQ(ControlText(dialog, IDC_GLOSS_VALUE), "1");
        EXPECT_TRUE(IsChecked(dialog, IDC_DIRECTION_DTB));
        EXPECT_TRUE(IsChecked(dialog, IDC_FIXED_ROTATION));
        EXPECT_TRUE(IsChecked(dialog, IDC_PATTERN_5));
        EXPECT_TRUE(IsEnabled(dialog, IDC_PATTERN_5));
        std::vector<std::string> names;
        for (uint32_t id = CUBOIDS_FIRST_PRESET_STRING; id < CUBOIDS_FIRST_PRESET_STRING + kCuboidsPresetCount; ++id)
            names.push_back(ExpectedText(CuboidsFacts(), id));
        EXPECT_EQ(ListEntries(dialog, IDC_PRESET_LIST), names);
        // The record holds preset 1, yet the list starts on "wave": its selection is not worked
        // out from the record.
        EXPECT_EQ(ListSelection(dialog, IDC_PRESET_LIST), kCuboidsDefaultPreset);
        EXPECT_EQ(ControlText(dialog, IDC_PRESET_LIST), "wave");
    }});
    ExpectSameRecord(record, before);  // opening and "OK" write nothing
}

TEST_F(CuboidsDialogTest, ControlsHaveTheirKindsPlacesAndScales) {
    CuboidsSettings record = PresetRecord(3);
    const LONG pushIcon = BS_PUSHLIKE | BS_ICON;
    // After the rectangle come the bits that must be set, a mask, and the value expected under
    // that mask. WS_GROUP in the mask but not in the value means it must be clear: only the first
    // radio button of a group may carry it, or Windows would split the group and allow two checked
    // buttons. CBS_SORT must be clear too, since sorting would break the match between list index
    // and preset number.
    const std::vector<ControlCase> controls = {
        {IDOK, "Button", "OK", {269, 236, 50, 14}, WS_TABSTOP, BS_TYPEMASK, BS_DEFPUSHBUTTON},
        {IDC_RESET_DEFAULTS, "Button", "Reset Defaults", {214, 236, 53, 14}, WS_TABSTOP, BS_TYPEMASK, BS_PUSHBUTTON},
        {IDC_RANDOM_ROTATION, "Button", "use random rotation", {15, 145, 78, 10}, WS_GROUP, BS_TYPEMASK, BS_AUTORADIOBUTTON},
        {IDC_FIXED_ROTATION, "Button", "use fixed rotation", {15, 160, 69, 10}, 0, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
        {IDC_PATTERN_0, "Button", "Rotation Pattern #0", {125, 140, 78, 10}, WS_GROUP, BS_TYPEMASK, BS_AUTORADIOBUTTON},
        {IDC_PATTERN_1, "Button", "Rotation Pattern #1", {125, 150, 78, 10}, 0, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
        {IDC_PATTERN_2, "Button", "Rotation Pattern #2", {125, 160, 78, 10}, 0, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
        {IDC_PATTERN_3, "Button", "Rotation Pattern #3", {220, 140, 78, 10}, 0, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
        {IDC_PATTERN_4, "Button", "Rotation Pattern #4", {220, 150, 78, 10}, 0, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
        {IDC_PATTERN_5, "Button", "Rotation Pattern #5", {220, 160, 78, 10}, 0, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
        // The combo box hands WS_VSCROLL on to its list.
        {IDC_PRESET_LIST, "ComboBox", nullptr, {34, 236, 140, 0}, WS_TABSTOP, 3 | CBS_SORT, CBS_DROPDOWN},
        {IDC_DIRECTION_DLR, "Button", "DLR", {80, 105, 15, 15}, pushIcon | WS_GROUP, BS_TYPEMASK, BS_AUTORADIOBUTTON},
        {IDC_DIRECTION_DRL, "Button", "DRL", {95, 105, 15, 15}, pushIcon, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
        {IDC_DIRECTION_DTB, "Button", "DTB", {110, 105, 15, 15}, pushIcon, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
        {IDC_DIRECTION_DBT, "Button", "DBT", {125, 105, 15, 15}, pushIcon, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
        {IDC_DIRECTION_DIN, "Button", "DIN", {140, 105, 15, 15}, pushIcon, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
        {IDC_DIRECTION_DOUT, "Button", "DOUT", {155, 105, 15, 15}, pushIcon, BS_TYPEMASK | WS_GROUP, BS_AUTORADIOBUTTON},
    };
    Drive(&record, {[&](HWND dialog) {
        ExpectLayout(dialog, kTitle, 327, 257, controls, SliderRows());
        // Each direction button shows its own icon, the 16 x 16 image.
        std::vector<HANDLE> icons;
        for (int id = IDC_DIRECTION_DLR; id <= IDC_DIRECTION_DOUT; ++id) {
            const HANDLE icon = reinterpret_cast<HANDLE>(SendDlgItemMessageA(dialog, id, BM_GETIMAGE, IMAGE_ICON, 0));
            ASSERT_NE(icon, nullptr) << id;
            ICONINFO info{};
            // GetIconInfo creates new bitmaps that the caller must delete, as done below. The icon
            // itself came from BM_GETIMAGE and is not destroyed here, because the button still
            // shows it.
            ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info)) << id;
            BITMAP mask{};
            GetObjectA(info.hbmMask, sizeof mask, &mask);
            EXPECT_EQ(mask.bmWidth, 16) << id;
            // An icon without a colour bitmap keeps two 16-line masks stacked in one bitmap, so
            // its height is 32.
            EXPECT_EQ(mask.bmHeight, info.hbmColor != nullptr ? 16 : 32) << id;
            if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            for (HANDLE other : icons) EXPECT_NE(icon, other) << id;
            icons.push_back(icon);
        }
    }});
}

TEST_F(CuboidsDialogTest, SlidersStoreAndShowTheirValues) {
    CuboidsSettings record = PresetRecord(3);
    // All rows run in one dialog, and changes add up. Each case takes its expected record from the
    // current one and alters a single field, so moving X to 137 must set columns to 137 and leave
    // the rest alone.
    Drive(&record, SliderSteps(record, SliderRows(), kFieldNames));
}

TEST_F(CuboidsDialogTest, RotationModeButtonsEnableThePatternsAndKeepThePattern) {
    CuboidsSettings record = PresetRecord(0);
    // Neither 0 nor the preset's own 2, so a pattern that is reset on the way shows up in both
    // steps.
    record.rotationPattern = 4;
    Drive(&record, {
        [&](HWND dialog) {
            Click(dialog, IDC_RANDOM_ROTATION);
            EXPECT_EQ(record.fixedRotation, 0);
            EXPECT_EQ(record.rotationPattern, 4);
            EXPECT_EQ(CheckedButtons(dialog, IDC_RANDOM_ROTATION, IDC_FIXED_ROTATION),
                      std::vector<int>{IDC_RANDOM_ROTATION});
            for (int id = IDC_PATTERN_0; id <= IDC_PATTERN_5; ++id) EXPECT_FALSE(IsEnabled(dialog, id)) << id;
        },
        [&](HWND dialog) {
            Click(dialog, IDC_FIXED_ROTATION);
            EXPECT_EQ(record.fixedRotation, 1);
            EXPECT_EQ(CheckedButtons(dialog, IDC_RANDOM_ROTATION, IDC_FIXED_ROTATION),
                      std::vector<int>{IDC_FIXED_ROTATION});
            for (int id = IDC_PATTERN_0; id <= IDC_PATTERN_5; ++id) EXPECT_TRUE(IsEnabled(dialog, id)) << id;
            EXPECT_EQ(CheckedButtons(dialog, IDC_PATTERN_0, IDC_PATTERN_5), std::vector<int>{IDC_PATTERN_4});
        },
    });
}

TEST_F(CuboidsDialogTest, PatternButtonsStoreTheirNumber) {
    // Preset 0 has fixed rotation, which keeps the pattern buttons enabled; "wave" would open with
    // them disabled.
    CuboidsSettings record = PresetRecord(0);
    std::vector<DialogStep> steps;
    for (int32_t pattern : {5, 0, 3, 1, 4, 2}) {
        // The step runs after the loop has ended, so it copies the pattern and takes only the
        // record by reference.
        steps.push_back([&record, pattern](HWND dialog) {
            Click(dialog, IDC_PATTERN_0 + pattern);
            EXPECT_EQ(record.rotationPattern, pattern);
            EXPECT_EQ(CheckedButtons(dialog, IDC_PATTERN_0, IDC_PATTERN_5),
                      std::vector<int>{IDC_PATTERN_0 + pattern});
        });
    }
    Drive(&record, steps);
}

TEST_F(CuboidsDialogTest, DirectionButtonsStoreTheirValueAndRefreshTheDialog) {
    CuboidsSettings record = PresetRecord(3);
    std::vector<DialogStep> steps;
    // Preset 3 already has direction 6, so the first click lands on the checked button and must
    // refresh the dialog all the same.
    for (int32_t direction : {6, 1, 4, 2, 5, 3}) {
        steps.push_back([&record, direction](HWND dialog) {
            // Controls that no longer show the record until the next refresh.
            TypeInto(dialog, IDC_COLUMNS_VALUE, "junk");
            // TBM_SETPOS moves the thumb without notifying the dialog, so record.rows stays 12
            // while the slider stands at 150. The check after the click passes only if the refresh
            // puts it back.
            SendDlgItemMessageA(dialog, IDC_ROWS_SLIDER, TBM_SETPOS, TRUE, 150);
            Click(dialog, IDC_DIRECTION_DLR + direction - 1);
            EXPECT_EQ(record.direction, direction);
            ExpectControlsShow(dialog, record);
        });
    }
    Drive(&record, steps);
}

TEST_F(CuboidsDialogTest, PresetListLoadsTheChosenPresetAndKeepsShowingIt) {
    CuboidsSettings record = PresetRecord(3);
    // These three differ from the values the presets share (0.5, 1 and 0), so the first choice
    // must overwrite them too.
    record.impact = 0.9f;
    record.gloss = 4;
    record.outline = 1;
    std::vector<DialogStep> steps;
    for (int32_t index : {4, 0, 6, 1, 5, 2, 3}) {
        steps.push_back([&record, index](HWND dialog) {
            SCOPED_TRACE(index);
            ChooseListEntry(dialog, IDC_PRESET_LIST, index);
            ExpectSameRecord(record, PresetRecord(index));
            ExpectControlsShow(dialog, record);
            EXPECT_EQ(ListSelection(dialog, IDC_PRESET_LIST), index);
            EXPECT_EQ(ListEntries(dialog, IDC_PRESET_LIST).size(), static_cast<size_t>(kCuboidsPresetCount));
        });
    }
    // Leaves both list and record on preset 4, which is not the list's opening entry; otherwise
    // the reopened dialog could not show that the choice is forgotten.
    steps.push_back([](HWND dialog) { ChooseListEntry(dialog, IDC_PRESET_LIST, 4); });  // high fly
    Drive(&record, steps);

    // Reopened on the "high fly" record, the list shows "wave" again.
    Drive(&record, {[](HWND dialog) {
        EXPECT_EQ(ListSelection(dialog, IDC_PRESET_LIST), kCuboidsDefaultPreset);
    }});
    // Showing "wave" on opening must not load it: the record is still "high fly".
    ExpectSameRecord(record, PresetRecord(4));
}

TEST_F(CuboidsDialogTest, ResetDefaultsLoadsTheFirstPresetAndKeepsTheListsChoice) {
    struct Case {
        int32_t chosen;  // -1: the list as the dialog opened ("wave")
        int32_t shownAfterwards;
    };
    for (const Case c : {Case{-1, kCuboidsDefaultPreset}, Case{4, 4}}) {
        SCOPED_TRACE(c.chosen);
        // Preset 5 differs from preset 0, so the reset has something to change even when nothing
        // is chosen first.
        CuboidsSettings record = PresetRecord(5);
        Drive(&record, {[&record, c](HWND dialog) {
            if (c.chosen >= 0) ChooseListEntry(dialog, IDC_PRESET_LIST, c.chosen);
            Click(dialog, IDC_RESET_DEFAULTS);
            ExpectSameRecord(record, PresetRecord(0));
            ExpectControlsShow(dialog, record);
            // The list may name another preset than the record holds: after choosing 4 and
            // resetting, it still shows "high fly" over the values of "big block".
            EXPECT_EQ(ListSelection(dialog, IDC_PRESET_LIST), c.shownAfterwards);
        }});
    }
}

TEST_F(CuboidsDialogTest, OutOfRangeValuesShowTheFirstButtonAndSafeNumbers) {
    struct Case {
        const char* what;
        void (*damage)(CuboidsSettings&);
        int checkedDirection, checkedPattern;
        int fieldId;
        const char* shown;
        int sliderId;
        int32_t position;
    };
    // A bad direction checks IDC_DIRECTION_DLR and a bad pattern IDC_PATTERN_0; the other group
    // keeps the button of preset 0. Number field and slider can disagree, because only the slider
    // is held to its range: 500 columns show "500" with the thumb at 200, and a duration of -0.5
    // shows "-50" with the thumb at 0.
    const Case cases[] = {
        {"direction 0", [](CuboidsSettings& r) { r.direction = 0; }, IDC_DIRECTION_DLR, IDC_PATTERN_2,
         IDC_COLUMNS_VALUE, "1", IDC_COLUMNS_SLIDER, 1},
        {"direction 9", [](CuboidsSettings& r) { r.direction = 9; }, IDC_DIRECTION_DLR, IDC_PATTERN_2,
         IDC_COLUMNS_VALUE, "1", IDC_COLUMNS_SLIDER, 1},
        {"pattern 7", [](CuboidsSettings& r) { r.rotationPattern = 7; }, IDC_DIRECTION_DLR, IDC_PATTERN_0,
         IDC_COLUMNS_VALUE, "1", IDC_COLUMNS_SLIDER, 1},
        {"pattern -1", [](CuboidsSettings& r) { r.rotationPattern = -1; }, IDC_DIRECTION_DLR, IDC_PATTERN_0,
         IDC_COLUMNS_VALUE, "1", IDC_COLUMNS_SLIDER, 1},
        {"impact NaN", [](CuboidsSettings& r) { r.impact = std::numeric_limits<float>::quiet_NaN(); },
         IDC_DIRECTION_DLR, IDC_PATTERN_2, IDC_IMPACT_VALUE, "0", IDC_IMPACT_SLIDER, 0},
        {"duration -0.5", [](CuboidsSettings& r) { r.duration = -0.5f; }, IDC_DIRECTION_DLR, IDC_PATTERN_2,
         IDC_DURATION_VALUE, "-50", IDC_DURATION_SLIDER, 0},
        {"columns 500", [](CuboidsSettings& r) { r.columns = 500; }, IDC_DIRECTION_DLR, IDC_PATTERN_2,
         IDC_COLUMNS_VALUE, "500", IDC_COLUMNS_SLIDER, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CuboidsSettings record = PresetRecord(0);  // DLR, fixed rotation with pattern 2
        c.damage(record);
        const CuboidsSettings before = record;
        Drive(&record, {[&c](HWND dialog) {
            EXPECT_EQ(CheckedButtons(dialog, IDC_DIRECTION_DLR, IDC_DIRECTION_DOUT), std::vector<int>{c.checkedDirection});
            EXPECT_EQ(CheckedButtons(dialog, IDC_PATTERN_0, IDC_PATTERN_5), std::vector<int>{c.checkedPattern});
            EXPECT_EQ(ControlText(dialog, c.fieldId), c.shown);
            EXPECT_EQ(TrackbarPosition(dialog, c.sliderId), c.position);
        }});
        // The fallbacks are for display only; the damaged value is still in the record after OK.
        ExpectSameRecord(record, before);
    }
}

TEST_F(CuboidsDialogTest, EscapeAndTheCloseBoxLeaveTheDialogOpen) {
    CuboidsSettings record = PresetRecord(3);
    // EscapeSteps copies the record while building the steps, before the dialog opens, and its
    // second step compares against that copy. The OK that Drive appends is what finally closes the
    // dialog.
    Drive(&record, EscapeSteps(record, kFieldNames));
}

}  // namespace
