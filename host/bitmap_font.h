// A tiny 5 x 7 pixel font for the labels of contact sheets: digits, '.', '-', '=', 'p' and space.
#pragma once

#include <cstdint>
#include <string>

#include "frame.h"

constexpr int32_t kGlyphWidth = 5;
constexpr int32_t kGlyphHeight = 7;
constexpr int32_t kGlyphAdvance = 6;  // glyph width and one column of space

// Width in pixels of text drawn at scale (each font pixel a scale x scale block).
int32_t TextWidth(const std::string& text, int32_t scale);

// Draws text with its top left corner at column x, picture row top (from the top); characters
// the font lacks are left blank. Pixels outside the frame are skipped.
void DrawText(Frame& frame, int32_t x, int32_t top, const std::string& text, int32_t scale,
              uint8_t red, uint8_t green, uint8_t blue);
