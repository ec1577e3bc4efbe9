// A one-line progress bar on stderr for long runs, shown only when stderr is a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct ProgressBar {
    bool shown = false;
    int64_t total = 0;
    std::string what;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDrawn;
};

ProgressBar StartProgress(int64_t total, const std::string& what, bool quiet);

// Redraws the bar for done of total steps (at most ten times a second, and at the end).
void UpdateProgress(ProgressBar& bar, int64_t done);

// Clears the bar's line.
void EndProgress(ProgressBar& bar);
