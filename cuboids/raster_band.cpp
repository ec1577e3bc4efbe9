#include "raster_band.h"

#include <cmath>
#include <cstring>

namespace {

// Room for one more entry of a growing array in the band's work memory; false when memory is
// short.
template <typename T>
bool Reserve(const RasterBand& band, T** items, size_t count, size_t* capacity) {
    if (count < *capacity) return true;
    const size_t grown = *capacity == 0 ? 256 : *capacity * 2;
    if (grown > SIZE_MAX / sizeof(T)) return false;
    size_t size = 0;
    T* moved = static_cast<T*>(TakeWorkMemory(band.memory, grown * sizeof(T), &size));
    if (moved == nullptr) return false;
    if (count != 0) std::memcpy(moved, *items, count * sizeof(T));
    GiveWorkMemory(band.memory, *items);
    *items = moved;
    *capacity = size / sizeof(T);
    return true;
}

// Depths whose float neighbours lie less than 0.01 apart: a later drawing, more than 0.01
// nearer, leaves a different value.
constexpr float kNotedDepthLimit = 65536.0f;

// The register of triangle at the end of band, or null when the triangle drew nothing there.
const BandExit* FindExit(const RasterBand& band, uint32_t triangle) {
    size_t low = 0, high = band.exitCount;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (band.exits[middle].triangle < triangle) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < band.exitCount && band.exits[low].triangle == triangle ? &band.exits[low]
                                                                          : nullptr;
}

}  // namespace

RasterBand MakeRasterBand(int32_t firstRow, int32_t lastRow, int32_t firstStoredRow, bool noting,
                          const FrameBands* memory) {
    RasterBand band{};
    band.firstRow = firstRow;
    band.lastRow = lastRow;
    band.firstStoredRow = firstStoredRow;
    band.noting = noting;
    band.memory = memory;
    return band;
}

void ReleaseRasterBand(RasterBand* band) {
    GiveWorkMemory(band->memory, band->exits);
    GiveWorkMemory(band->memory, band->notes);
    band->exits = nullptr;
    band->notes = nullptr;
    band->exitCount = band->exitCapacity = band->noteCount = band->noteCapacity = 0;
}

void NoteBandExit(RasterBand* band, const uint8_t channel[4], bool own) {
    if (!Reserve(*band, &band->exits, band->exitCount, &band->exitCapacity)) {
        band->failed = true;
        return;
    }
    BandExit& exit = band->exits[band->exitCount++];
    exit.triangle = band->triangle;
    std::memcpy(exit.channel, channel, 4);
    exit.own = own;
}

void NoteBandPixel(RasterBand* band, uint8_t* pixel, float* depthEntry) {
    const float depth = *depthEntry;
    if (!(std::fabs(depth) < kNotedDepthLimit) ||
        !Reserve(*band, &band->notes, band->noteCount, &band->noteCapacity)) {
        band->failed = true;
        return;
    }
    band->notes[band->noteCount++] = BandNote{band->triangle, pixel, depthEntry, depth};
}

bool ResolveRasterBands(RasterBand* bands, int32_t count, int32_t channels) {
    for (int32_t k = 0; k < count; ++k) {
        if (bands[k].failed || (bands[k].wildDepth && bands[k].noteCount != 0)) return false;
    }
    for (int32_t k = 1; k < count; ++k) {
        const RasterBand& band = bands[k];
        for (size_t n = 0; n < band.noteCount; ++n) {
            const BandNote& note = band.notes[n];
            // The register on entering band k: the last band above with a texel of its own
            // decides; a band above without one passes on what it got, or, getting nothing,
            // its provisional colour.
            const BandExit* entry = nullptr;
            for (int32_t above = k - 1; above >= 0; --above) {
                const BandExit* exit = FindExit(bands[above], note.triangle);
                if (exit == nullptr) continue;
                entry = exit;
                if (exit->own) break;
            }
            if (entry == nullptr) continue;  // nothing shaded above: the provisional colour holds
            if (*note.depthEntry != note.depth) continue;  // covered by a later drawing
            std::memcpy(note.pixel, entry->channel, static_cast<size_t>(channels));
        }
    }
    return true;
}
