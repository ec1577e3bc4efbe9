/*
 * Draws short labels into a frame from a built-in table of glyph bitmaps. DrawText looks each
 * character up, then walks the scaled glyph cell pixel by pixel, clips it to the frame and writes
 * the set bits alone, so the picture shows through elsewhere. TextWidth works from the same
 * advance, so a label can be placed before it is drawn.
 */
#include "bitmap_font.h"

namespace {

struct Glyph {
    char character;
    uint8_t rows[kGlyphHeight];  // bit 4 is the leftmost column
};

constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
};

// Gives null for a character without a glyph; space has none either, and DrawText turns that into
// a gap.
const Glyph* FindGlyph(char character) {
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.character == character) return &glyph;
    }
    return nullptr;
}

}  // namespace

int32_t TextWidth(const std::string& text, int32_t scale) {
    if (text.empty()) return 0;
    // The last character needs no gap after it: two characters at scale 3 give (2 * 6 - 1) * 3 =
    // 33 pixels.
    return (static_cast<int32_t>(text.size()) * kGlyphAdvance - 1) * scale;
}

void DrawText(Frame& frame, int32_t x, int32_t top, const std::string& text, int32_t scale,
              uint8_t red, uint8_t green, uint8_t blue) {
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = FindGlyph(text[i]);
        if (glyph == nullptr) continue;
        // The position comes from the index, so a skipped character still takes up its advance.
        const int32_t left = x + static_cast<int32_t>(i) * kGlyphAdvance * scale;
        for (int32_t gy = 0; gy < kGlyphHeight * scale; ++gy) {
            const int32_t row = top + gy;
            if (row < 0 || row >= frame.height) continue;
            uint8_t* pixels = PictureRow(frame, row);
            for (int32_t gx = 0; gx < kGlyphWidth * scale; ++gx) {
                const int32_t column = left + gx;
                if (column < 0 || column >= frame.width) continue;
                // At scale 2, gx 0 and 1 both test bit 4, and gx 8 and 9 test bit 0.
                if ((glyph->rows[gy / scale] >> (kGlyphWidth - 1 - gx / scale) & 1) == 0) continue;
                pixels[3 * column] = blue;
                pixels[3 * column + 1] = green;
                pixels[3 * column + 2] = red;
            }
        }
    }
}
