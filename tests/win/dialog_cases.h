// Table-driven checks shared by the tests of both options dialogs: a fixture that loads the
// plug-in and drives its dialog, slider rows, control layout tables and the Escape check.
// Header only, like dialog_driver.h.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "plugin_fixture.h"

// Loads the plug-in before each test; Drive opens its dialog on a record, runs the steps and
// then "OK", and expects the dialog to have closed through "OK" with the call returning 1.
class OptionsDialogTest : public ::testing::Test {
protected:
    OptionsDialogTest(const PluginFacts& facts, const char* title) : facts_(facts), title_(title) {}

    void SetUp() override {
        plugin_ = LoadLibraryA(PluginPath(facts_).c_str());
        ASSERT_NE(plugin_, nullptr) << PluginPath(facts_);
    }
    void TearDown() override {
        if (plugin_ != nullptr) FreeLibrary(plugin_);
    }

    DialogOutcome Open(void* record, const std::vector<DialogStep>& steps) {
        return DriveOptionsDialog(plugin_, record, title_, steps);
    }

    void Drive(void* record, std::vector<DialogStep> steps) {
        steps.push_back([](HWND dialog) { Click(dialog, IDOK); });
        ExpectClosedByOk(Open(record, steps), steps.size());
    }

    // A null settings pointer shows no dialog, and the call returns 1.
    void ExpectNoDialogWithoutSettings() {
        const DialogOutcome outcome = Open(nullptr, {});
        EXPECT_FALSE(outcome.opened);
        EXPECT_FALSE(outcome.stuck);
        EXPECT_EQ(outcome.returned, 1);
    }

    const PluginFacts& facts_;
    const char* title_;
    HMODULE plugin_ = nullptr;
};

// How a slider row's number field shows the stored value.
enum class Shown {
    Whole,        // a whole field: the value
    Percent,      // a fraction: the value × 100 rounded
    TwoDecimals,  // a fraction: the value with "%.2f"
};

struct SliderCase {
    int32_t position;
    uint32_t storedBits;  // the int32 itself for whole fields
    const char* shown;
};

struct SliderRowCase {
    const char* label;
    int sliderId, fieldId;
    int32_t minimum, maximum, pageSize;
    size_t offset;  // of the record field
    Shown shows;
    RECT fieldRect, sliderRect;  // x, y, width, height in dialog units
    std::vector<SliderCase> cases;
};

// The number a row's field shows and its slider's position for the record's value, read the
// straightforward way.
template <typename Record>
void ExpectSliderShows(HWND dialog, const SliderRowCase& row, const Record& record) {
    SCOPED_TRACE(row.label);
    const uint32_t word = WordAt(record, row.offset);
    if (row.shows == Shown::Whole) {
        const int32_t value = static_cast<int32_t>(word);
        EXPECT_EQ(ControlText(dialog, row.fieldId), std::to_string(value));
        EXPECT_EQ(TrackbarPosition(dialog, row.sliderId), value);
        return;
    }
    const double value = FloatFromBits(word);
    const int32_t percent = static_cast<int32_t>(std::lround(value * 100.0));
    char twoDecimals[32];
    std::snprintf(twoDecimals, sizeof twoDecimals, "%.2f", value);
    EXPECT_EQ(ControlText(dialog, row.fieldId),
              row.shows == Shown::TwoDecimals ? std::string(twoDecimals) : std::to_string(percent));
    EXPECT_EQ(TrackbarPosition(dialog, row.sliderId), percent);
}

// One step per row: moves the slider to each case's position and expects exactly the row's
// field to change, to the case's bits, and the field to show the case's text.
template <typename Record, size_t Names>
std::vector<DialogStep> SliderSteps(Record& record, const std::vector<SliderRowCase>& rows,
                                    const char* const (&fieldNames)[Names]) {
    std::vector<DialogStep> steps;
    for (const SliderRowCase& row : rows) {
        steps.push_back([&record, &row, &fieldNames](HWND dialog) {
            for (const SliderCase& c : row.cases) {
                SCOPED_TRACE(std::string(row.label) + " at " + std::to_string(c.position));
                Record expected = record;
                SetWordAt(expected, row.offset, c.storedBits);
                MoveSlider(dialog, row.sliderId, c.position);
                ExpectSameWords(record, expected, fieldNames);
                EXPECT_EQ(ControlText(dialog, row.fieldId), c.shown);
                EXPECT_EQ(TrackbarPosition(dialog, row.sliderId), c.position);
            }
        });
    }
    return steps;
}

// A control of a layout table.
struct ControlCase {
    int id;
    const char* className;
    const char* caption;  // nullptr: not checked
    RECT rect;            // dialog units: x, y, width, height (height 0: not checked)
    LONG style;           // bits that must be set
    LONG typeMask;        // the style bits that name the kind, and their value
    LONG type;
};

inline void ExpectControlRect(HWND dialog, int id, const RECT& units) {
    const RECT expected = DialogUnitsToPixels(dialog, units.left, units.top, units.right, units.bottom);
    const RECT actual = ControlRect(dialog, id);
    EXPECT_EQ(actual.left, expected.left) << id;
    EXPECT_EQ(actual.top, expected.top) << id;
    EXPECT_EQ(actual.right, expected.right) << id;
    if (units.bottom != 0) {
        EXPECT_EQ(actual.bottom, expected.bottom) << id;
    }
}

// The dialog's title, client size in dialog units and frame; each control of the table with
// its class, caption, style and place; each slider row's trackbar (scale) and number field.
inline void ExpectLayout(HWND dialog, const char* title, int width, int height,
                         const std::vector<ControlCase>& controls, const std::vector<SliderRowCase>& rows) {
    char text[64] = {};
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, title);
    RECT client{};
    GetClientRect(dialog, &client);
    const RECT size = DialogUnitsToPixels(dialog, 0, 0, width, height);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    const LONG frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    EXPECT_EQ(GetWindowLongA(dialog, GWL_STYLE) & frame, frame);
    for (const ControlCase& c : controls) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(GetDlgItem(dialog, c.id), nullptr);
        EXPECT_EQ(ClassOf(dialog, c.id), c.className);
        if (c.caption != nullptr) {
            EXPECT_EQ(ControlText(dialog, c.id), c.caption);
        }
        EXPECT_EQ(StyleOf(dialog, c.id) & c.style, c.style);
        EXPECT_EQ(StyleOf(dialog, c.id) & c.typeMask, c.type);
        ExpectControlRect(dialog, c.id, c.rect);
    }
    for (const SliderRowCase& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(ClassOf(dialog, row.sliderId), TRACKBAR_CLASSA);
        EXPECT_EQ(StyleOf(dialog, row.sliderId) & (TBS_VERT | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP),
                  TBS_BOTH | TBS_NOTICKS | WS_TABSTOP);
        EXPECT_EQ(SendDlgItemMessageA(dialog, row.sliderId, TBM_GETRANGEMIN, 0, 0), row.minimum);
        EXPECT_EQ(SendDlgItemMessageA(dialog, row.sliderId, TBM_GETRANGEMAX, 0, 0), row.maximum);
        EXPECT_EQ(SendDlgItemMessageA(dialog, row.sliderId, TBM_GETPAGESIZE, 0, 0), row.pageSize);
        EXPECT_EQ(ClassOf(dialog, row.fieldId), "Edit");
        EXPECT_EQ(StyleOf(dialog, row.fieldId) & (ES_READONLY | ES_AUTOHSCROLL), ES_READONLY | ES_AUTOHSCROLL);
        EXPECT_TRUE(HasBorder(dialog, row.fieldId));
        ExpectControlRect(dialog, row.fieldId, row.fieldRect);
        ExpectControlRect(dialog, row.sliderId, row.sliderRect);
    }
}

// Escape (the key and the cancel command) and the close box, then a look one tick later: the
// same dialog is still open and the record has not changed. "OK" follows.
template <typename Record, size_t Names>
std::vector<DialogStep> EscapeSteps(Record& record, const char* const (&fieldNames)[Names]) {
    struct State {
        HWND opened = nullptr;
        Record before;
    };
    auto state = std::make_shared<State>();
    state->before = record;
    return {
        [state](HWND dialog) {
            state->opened = dialog;
            PressEscapeAndClose(dialog);
        },
        [state, &record, &fieldNames](HWND dialog) {
            EXPECT_EQ(dialog, state->opened);
            EXPECT_TRUE(IsWindowVisible(dialog));
            ExpectSameWords(record, state->before, fieldNames);
        },
    };
}
