// What both options dialogs share: running the modal dialog on a host record, the preset
// list, and slider rows (a trackbar and the read-only field showing its value, bound to one
// field of the settings record). Windows builds only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>

#include "core/host_records.h"
#include "core/position_range.h"
#include "core/percent.h"
#include "core/trackbar.h"

// Points g_dialogSettings at the request's record, registers the trackbar class and runs
// dialog template templateId of this module modally over the request's owner window. Returns
// the dialog's result masked to its lowest bit.
int32_t RunOptionsDialog(const DialogRequest& request, int32_t templateId, DLGPROC procedure);

// Writes value with two decimals ("%.2f") as the text of control controlId.
void SetFloatText(HWND dialog, int32_t controlId, float value);

// Writes value as a signed decimal integer into control controlId.
void SetWholeText(HWND dialog, int32_t controlId, int32_t value);

// Refills the preset list with the names of string table entries stringIds[0..count) in that
// order. A list that had no selection (the first fill) selects the entry beginning with the
// text of defaultStringId; otherwise the list keeps its selected position.
void FillPresetList(HWND list, const int32_t* stringIds, int32_t count, int32_t defaultStringId);

// TBM_SETRANGE's packing: minimum in the low, maximum in the high 16 bits.
constexpr LPARAM PackSliderRange(PositionRange range) {
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(range.minimum)) |
                               static_cast<uint32_t>(static_cast<uint16_t>(range.maximum)) << 16);
}

struct SliderScale {
    LPARAM range;  // PackSliderRange(positions)
    LPARAM pageSize;
    WPARAM tickFrequency;
};

enum class SliderShows : int32_t {
    Position,     // the position as a whole number (for a fraction: the fraction × 100 rounded)
    TwoDecimals,  // the stored fraction with "%.2f"
};

// One slider row. Exactly one of whole and fraction is set: a whole field stores the position
// itself, a fraction field stores position × 0.01.
template <typename Record>
struct SliderRow {
    int32_t sliderId;
    int32_t fieldId;
    SliderScale scale;
    int32_t Record::*whole;
    float Record::*fraction;
    SliderShows shows;
};

// The position a row's slider takes for the record's value.
template <typename Record>
int32_t SliderPosition(const SliderRow<Record>& row, const Record& record) {
    return row.whole != nullptr ? record.*row.whole : FractionToPercent(record.*row.fraction);
}

template <typename Record>
void StoreSliderPosition(const SliderRow<Record>& row, Record& record, int32_t position) {
    if (row.whole != nullptr)
        record.*row.whole = position;
    else
        record.*row.fraction = PercentToFraction(position);
}

template <typename Record>
void ShowSliderValue(HWND dialog, const SliderRow<Record>& row, const Record& record) {
    if (row.shows == SliderShows::TwoDecimals)
        SetFloatText(dialog, row.fieldId, record.*row.fraction);
    else
        SetWholeText(dialog, row.fieldId, SliderPosition(row, record));
}

// Sets the slider up from the record (range, position, ticks, page) and writes its field.
template <typename Record>
void PlaceSlider(HWND dialog, const SliderRow<Record>& row, const Record& record) {
    SetupTrackbar(GetDlgItem(dialog, row.sliderId), row.scale.range,
                  static_cast<LPARAM>(SliderPosition(row, record)), row.scale.pageSize,
                  row.scale.tickFrequency);
    ShowSliderValue(dialog, row, record);
}

template <typename Record, size_t Count>
const SliderRow<Record>* FindSliderRow(const SliderRow<Record> (&rows)[Count], int32_t sliderId) {
    for (const SliderRow<Record>& row : rows)
        if (row.sliderId == sliderId) return &row;
    return nullptr;
}

// A scroll notification from trackbar: stores its position into the row's field, writes the
// field's number and redraws the dialog at once. False when trackbar is none of the rows.
template <typename Record, size_t Count>
bool TrackSlider(HWND dialog, const SliderRow<Record> (&rows)[Count], HWND trackbar,
                 Record& record) {
    for (const SliderRow<Record>& row : rows) {
        if (GetDlgItem(dialog, row.sliderId) != trackbar) continue;
        StoreSliderPosition(row, record,
                            static_cast<int32_t>(SendMessageA(trackbar, TBM_GETPOS, 0, 0)));
        ShowSliderValue(dialog, row, record);
        UpdateWindow(dialog);
        return true;
    }
    return false;
}
