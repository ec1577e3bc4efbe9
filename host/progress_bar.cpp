/*
 * Draws one line of text over itself. StartProgress decides once whether there is a bar; without
 * one, the other two functions return at once.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <cstdio>

ProgressBar StartProgress(int64_t total, const std::string& what, bool quiet) {
    ProgressBar bar;
    // More than one step also keeps the division in UpdateProgress away from a zero total.
    bar.shown = !quiet && total > 1 && isatty(STDERR_FILENO) != 0;
    bar.total = total;
    bar.what = what;
    bar.start = std::chrono::steady_clock::now();
    // One second back, so the first update is drawn without waiting out the 100 ms interval.
    bar.lastDrawn = bar.start - std::chrono::seconds(1);
    return bar;
}

void UpdateProgress(ProgressBar& bar, int64_t done) {
    if (!bar.shown) return;
    const auto now = std::chrono::steady_clock::now();
    if (done < bar.total && now - bar.lastDrawn < std::chrono::milliseconds(100)) return;
    bar.lastDrawn = now;
    constexpr int kWidth = 30;
    const double share = static_cast<double>(done) / static_cast<double>(bar.total);
    const int filled = static_cast<int>(share * kWidth);
    char line[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) line[i] = i < filled ? '#' : '.';
    line[kWidth] = '\0';
    const double elapsed = std::chrono::duration<double>(now - bar.start).count();
    // Assumes the mean pace so far holds: 50 of 200 steps in 10 s leave 10 * 150 / 50 = 30 s.
    const double left = done > 0 ? elapsed * static_cast<double>(bar.total - done) / done : 0;
    std::fprintf(stderr, "\r%s [%s] %lld/%lld %3d%%  %.0f s left ", bar.what.c_str(), line,
                 static_cast<long long>(done), static_cast<long long>(bar.total),
                 static_cast<int>(share * 100), left);
    std::fflush(stderr);
}

void EndProgress(ProgressBar& bar) {
    if (!bar.shown) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    bar.shown = false;
}
