// Opens a plug-in's options dialog the way the host does (vxDLLApplyEffect with action 0 and a
// DialogRequest) and drives it through its real controls. A thread timer, set before the call,
// is dispatched by the dialog's modal loop; each tick finds the dialog (class "#32770" and its
// title, among this thread's windows only: tests running in parallel show dialogs with the same
// title) and runs the next step, so messages a step posts (keys) are handled before the next
// step looks.
// Header only: the Windows test executable compiles the *_test.cpp files and its fixture.
//
// For screenshots (tools/dialog-screenshots.sh): when DIALOG_READY_FILE names a file, the
// first tick that finds the dialog creates it and the steps wait until the file is removed.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/host_records.h"

using DialogStep = std::function<void(HWND dialog)>;

struct DialogOutcome {
    int32_t returned = -1;  // vxDLLApplyEffect's result
    bool opened = false;    // a tick found the dialog
    size_t stepsRun = 0;    // steps started; a step that ends the dialog is the last one run
    bool stuck = false;     // the watchdog had to end the dialog
};

namespace dialog_driver {

constexpr UINT kTickMs = 10;
// Ticks without a step to run (or without finding the dialog) before the watchdog ends a
// dialog that did not close; generous, it only keeps a broken dialog from hanging the run.
constexpr int32_t kIdleTicks = 500;
// Ticks a screenshot hold may last.
constexpr int32_t kHoldTicks = 3000;

struct Run {
    const char* title;
    const std::vector<DialogStep>* steps;
    DialogOutcome* outcome;
    int32_t idleTicks;
    int32_t holdTicks;
    std::string readyFile;
};

inline Run*& CurrentRun() {
    static Run* run = nullptr;
    return run;
}

struct DialogSearch {
    const char* title;  // nullptr: any dialog
    HWND found;
};

inline BOOL CALLBACK MatchDialog(HWND window, LPARAM searchAddress) {
    DialogSearch& search = *reinterpret_cast<DialogSearch*>(searchAddress);
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") != 0) return TRUE;
    char title[128] = {};
    GetWindowTextA(window, title, sizeof title);
    if (search.title != nullptr && std::strcmp(title, search.title) != 0) return TRUE;
    search.found = window;
    return FALSE;
}

// A dialog of this thread with the given title (any dialog for nullptr), or nullptr.
inline HWND FindThreadDialog(const char* title) {
    DialogSearch search{title, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Ends whatever dialog this thread shows, whatever its title.
inline void EndStuckDialog(Run& run) {
    HWND dialog = FindThreadDialog(nullptr);
    if (dialog == nullptr) return;
    run.outcome->stuck = true;
    EndDialog(dialog, 99);
}

inline bool Holding(Run& run) {
    if (run.readyFile.empty()) return false;
    if (run.holdTicks == 0) {
        if (FILE* file = std::fopen(run.readyFile.c_str(), "w")) std::fclose(file);
    }
    if (++run.holdTicks > kHoldTicks) return false;
    if (FILE* file = std::fopen(run.readyFile.c_str(), "r")) {
        std::fclose(file);
        return true;
    }
    run.readyFile.clear();
    return false;
}

inline void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Run& run = *CurrentRun();
    HWND dialog = FindThreadDialog(run.title);
    if (dialog != nullptr) run.outcome->opened = true;
    if (dialog != nullptr && Holding(run)) return;
    if (dialog == nullptr || run.outcome->stepsRun == run.steps->size()) {
        if (++run.idleTicks > kIdleTicks) EndStuckDialog(run);
        return;
    }
    const DialogStep& step = (*run.steps)[run.outcome->stepsRun++];
    step(dialog);
}

}  // namespace dialog_driver

// Calls vxDLLApplyEffect(0, &request, 0) of plugin on a request for settings (no owner
// window) and runs steps against the dialog titled title, one per timer tick.
inline DialogOutcome DriveOptionsDialog(HMODULE plugin, void* settings, const char* title,
                                        const std::vector<DialogStep>& steps) {
    using ApplyEffect = int32_t (*)(int32_t, void*, int32_t);
    const auto apply = reinterpret_cast<ApplyEffect>(
        reinterpret_cast<void*>(GetProcAddress(plugin, "vxDLLApplyEffect")));
    DialogOutcome outcome;
    if (apply == nullptr) {
        ADD_FAILURE() << "vxDLLApplyEffect not exported";
        return outcome;
    }
    const char* readyFile = std::getenv("DIALOG_READY_FILE");
    dialog_driver::Run run{title, &steps, &outcome, 0, 0, readyFile != nullptr ? readyFile : ""};
    dialog_driver::CurrentRun() = &run;
    DialogRequest request{};
    request.owner = nullptr;
    request.settings = settings;
    const UINT_PTR timer = SetTimer(nullptr, 0, dialog_driver::kTickMs, dialog_driver::Tick);
    outcome.returned = apply(0, &request, 0);
    KillTimer(nullptr, timer);
    dialog_driver::CurrentRun() = nullptr;
    return outcome;
}

// The dialog opened, every step ran, the last one ("OK") closed it, and the call returned 1.
inline void ExpectClosedByOk(const DialogOutcome& outcome, size_t stepCount) {
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.stepsRun, stepCount);
    EXPECT_FALSE(outcome.stuck) << "the dialog stayed open after its last step";
    EXPECT_EQ(outcome.returned, 1);
}

// ---- Reading and using the controls as a user would ----

inline std::string ControlText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

inline int32_t TrackbarPosition(HWND dialog, int id) {
    return static_cast<int32_t>(SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0));
}

inline bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

inline bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// The ids in first..last that are checked.
inline std::vector<int> CheckedButtons(HWND dialog, int first, int last) {
    std::vector<int> checked;
    for (int id = first; id <= last; ++id)
        if (IsChecked(dialog, id)) checked.push_back(id);
    return checked;
}

// Drags a trackbar's thumb: the trackbar moves, then its parent gets the scroll messages a
// drag sends (TBM_SETPOS itself notifies nobody).
inline void MoveSlider(HWND dialog, int id, int32_t position) {
    HWND trackbar = GetDlgItem(dialog, id);
    SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
    const WPARAM thumb = MAKEWPARAM(TB_THUMBTRACK, static_cast<WORD>(position));
    SendMessageA(dialog, WM_HSCROLL, thumb, reinterpret_cast<LPARAM>(trackbar));
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(trackbar));
}

inline void Click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

inline void TypeInto(HWND dialog, int id, const char* text) {
    SendDlgItemMessageA(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Picks entry index of a combo box's list, which notifies the parent as a user's pick does.
inline void ChooseListEntry(HWND dialog, int id, int32_t index) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

inline int32_t ListSelection(HWND dialog, int id) {
    return static_cast<int32_t>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

inline std::vector<std::string> ListEntries(HWND dialog, int id) {
    std::vector<std::string> entries;
    const LRESULT count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = {};
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// Escape as the keyboard sends it (the modal loop turns it into IDCANCEL), the cancel command
// itself, and the caption's close box. None of them may end an options dialog.
inline void PressEscapeAndClose(HWND dialog) {
    PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(dialog, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// A rectangle in dialog units as the dialog manager places a control of the template: origin
// and size are mapped separately.
inline RECT DialogUnitsToPixels(HWND dialog, int x, int y, int width, int height) {
    RECT origin{x, y, width, height};
    MapDialogRect(dialog, &origin);
    return RECT{origin.left, origin.top, origin.left + origin.right, origin.top + origin.bottom};
}

// A control's rectangle in pixels of the dialog's client area.
inline RECT ControlRect(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

inline bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline std::string ClassOf(HWND dialog, int id) {
    char name[64] = {};
    GetClassNameA(GetDlgItem(dialog, id), name, sizeof name);
    return name;
}

inline LONG StyleOf(HWND dialog, int id) { return GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE); }

// A bordered control: the dialog manager may turn WS_BORDER into a sunken client edge.
inline bool HasBorder(HWND dialog, int id) {
    return (StyleOf(dialog, id) & WS_BORDER) != 0 ||
           (GetWindowLongA(GetDlgItem(dialog, id), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
}

inline uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float FloatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <typename Record>
uint32_t WordAt(const Record& record, size_t offset) {
    uint32_t word;
    std::memcpy(&word, reinterpret_cast<const char*>(&record) + offset, sizeof word);
    return word;
}

template <typename Record>
void SetWordAt(Record& record, size_t offset, uint32_t word) {
    std::memcpy(reinterpret_cast<char*>(&record) + offset, &word, sizeof word);
}

// Compares two settings records word by word, bit for bit (NaN and padding bytes included);
// names[i] names the word at byte 4 i.
template <typename Record, size_t Count>
void ExpectSameWords(const Record& actual, const Record& expected, const char* const (&names)[Count]) {
    static_assert(sizeof(Record) == 4 * Count, "one name per 32-bit word");
    for (size_t i = 0; i < Count; ++i)
        EXPECT_EQ(WordAt(actual, 4 * i), WordAt(expected, 4 * i)) << names[i];
}
