#pragma once
// The report's pictures: PNG decoding, scaling with a Lanczos filter and
// compositing over white paper.

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/report/pdf_document.hpp"
#include "base/result.hpp"

namespace vibrel {

// 8-bit RGBA pixels, row by row from the top, colours not premultiplied.
struct RgbaImage {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // 4 × width × height
};

// Any PNG (palette, grey, 16-bit, with or without alpha) as 8-bit RGBA; a
// French message when the bytes are not a PNG or the picture is larger than
// 8192 pixels on a side.
Result<RgbaImage> decode_png(std::string_view bytes);

struct PixelSize {
  std::uint32_t width = 0, height = 0;
};

// The largest size within `box` with the proportions of `size`: each side
// the nearest whole number of pixels, at least 1.
PixelSize fit_within(PixelSize size, PixelSize box);

// Resamples to `size` with a Lanczos filter of radius 3 (widened by the
// reduction factor when shrinking), in premultiplied alpha so that
// transparent pixels lend no colour to the edges.
RgbaImage scale_lanczos3(const RgbaImage& image, PixelSize size);

// Each channel c with alpha a becomes ⌊(c·a + (255 − a)·255) / 255⌋.
RgbImage rgba_to_rgb_over_white(const RgbaImage& image);

}  // namespace vibrel
