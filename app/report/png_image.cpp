/*
 * Decodes PNG bytes to 8-bit RGBA with libpng's simplified API, resizes with a separable Lanczos-3
 * filter and flattens alpha onto white. Scaling turns the bytes into float channels premultiplied
 * by alpha, resamples along rows and then along columns, and divides alpha back out before
 * rounding to bytes. Each pass builds its own tap table, so the two axes are filtered
 * independently. `fit_within` only chooses the target size and does not depend on the scaler.
 */
#include "app/report/png_image.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <png.h>

namespace vibrel {

namespace {

// Checked right after the header is read, before the pixel buffer is allocated, so a huge declared
// size fails early.
constexpr std::uint32_t max_side_px = 8192;

double sinc(double x) {
  // Avoids 0/0 at the centre tap.
  if (x == 0) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double lanczos3(double x) { return std::abs(x) < 3 ? sinc(x) * sinc(x / 3) : 0.0; }

// The weights of one output pixel along one side: source pixels `first` to
// `first + weights.size()`.
struct Taps {
  std::size_t first = 0;
  std::vector<double> weights;
};

// Lanczos taps from `from` pixels to `to`, the filter widened by the
// reduction factor when shrinking so that every source pixel contributes.
std::vector<Taps> lanczos_taps(std::uint32_t from, std::uint32_t to) {
  // When shrinking 40 pixels to 9, scale ≈ 4.44: the kernel is stretched 4.44 times and reaches
  // about 13.3 source pixels on each side. When enlarging, widen stays 1 and the support stays 3.
  const double scale = static_cast<double>(from) / to;
  const double widen = std::max(scale, 1.0);
  const double support = 3 * widen;
  std::vector<Taps> taps(to);
  for (std::uint32_t i = 0; i < to; ++i) {
    // Pixel j's centre sits at j + 0.5. For example, output pixel 0 at scale 4.44 is centred at
    // source 2.22.
    const double centre = (i + 0.5) * scale;
    // The window is clipped to [0, from), so taps past the edges are dropped. The normalisation
    // below makes the remaining weights sum to 1 again, which keeps a uniform picture uniform.
    const auto lo = static_cast<std::int64_t>(std::max(0.0, std::floor(centre - support)));
    const auto hi = static_cast<std::int64_t>(std::min<double>(from, std::ceil(centre + support)));
    Taps& t = taps[i];
    t.first = static_cast<std::size_t>(lo);
    double sum = 0;
    for (std::int64_t j = lo; j < hi; ++j) {
      const double w = lanczos3((static_cast<double>(j) + 0.5 - centre) / widen);
      t.weights.push_back(w);
      sum += w;
    }
    // Skipped when the weights cancel, to avoid dividing by zero.
    if (sum != 0) {
      for (double& w : t.weights) w /= sum;
    }
  }
  return taps;
}

// Premultiplied channels, as floats: r·a, g·a, b·a, a (0 to 255).
using Pixels = std::vector<float>;

// Resamples along x (`along_rows`) or along y.
Pixels resample(const Pixels& in, std::uint32_t w, std::uint32_t h, std::uint32_t out_len, bool along_rows) {
  const std::uint32_t from = along_rows ? w : h;
  const std::vector<Taps> taps = lanczos_taps(from, out_len);
  // Only the axis named by `along_rows` changes length; the other keeps its source size.
  const std::uint32_t ow = along_rows ? out_len : w, oh = along_rows ? h : out_len;
  Pixels out(static_cast<std::size_t>(ow) * oh * 4, 0.0f);
  for (std::uint32_t y = 0; y < oh; ++y) {
    for (std::uint32_t x = 0; x < ow; ++x) {
      const Taps& t = taps[along_rows ? x : y];
      double acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        // Row-major index of the k-th tap: along a row in the x pass, down a column in the y pass.
        const std::size_t src = along_rows ? (static_cast<std::size_t>(y) * w + t.first + k)
                                           : ((t.first + k) * w + x);
        for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * in[4 * src + c];
      }
      float* o = &out[4 * (static_cast<std::size_t>(y) * ow + x)];
      for (int c = 0; c < 4; ++c) o[c] = static_cast<float>(acc[c]);
    }
  }
  return out;
}

// The negative Lanczos lobes can overshoot outside 0..255, so values are clamped before rounding.
std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

Result<RgbaImage> decode_png(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return Result<RgbaImage>::failure(fmt::format("image PNG illisible ({})", image.message));
  }
  if (image.width == 0 || image.height == 0 || image.width > max_side_px || image.height > max_side_px) {
    // Once begin_read has succeeded, the libpng state must be freed on every early return.
    png_image_free(&image);
    return Result<RgbaImage>::failure(
        fmt::format("image PNG de {} × {} pixels : au plus {} de côté", image.width, image.height, max_side_px));
  }
  // Asking for RGBA makes libpng convert palette, grey and 16-bit input to four 8-bit channels.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  // A stride of 0 means tightly packed rows; a null background keeps alpha instead of compositing.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    // The message is copied out before `png_image_free` releases the image.
    const std::string message = image.message;
    png_image_free(&image);
    return Result<RgbaImage>::failure(fmt::format("image PNG illisible ({})", message));
  }
  return out;
}

PixelSize fit_within(PixelSize size, PixelSize box) {
  // The smaller ratio wins. For 1000 × 1224 in a 1000 × 300 box, the factor is min(1, 0.245) =
  // 0.245, giving 245 × 300. Small pictures get a factor above 1 and grow.
  const double factor = std::min(static_cast<double>(box.width) / size.width,
                                 static_cast<double>(box.height) / size.height);
  auto side = [&](std::uint32_t v) {
    // For 5000 × 10 the factor is 0.2, which gives 1000 × 2. A side that would round to 0 becomes
    // 1.
    return static_cast<std::uint32_t>(std::max(1.0, std::round(v * factor)));
  };
  return {side(size.width), side(size.height)};
}

RgbaImage scale_lanczos3(const RgbaImage& image, PixelSize size) {
  // An equal size returns a copy with no filtering.
  if (size.width == image.width && size.height == image.height) return image;
  Pixels premultiplied(image.pixels.size());
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    const float a = image.pixels[i + 3];
    // Premultiplying makes fully transparent pixels contribute zero colour to their neighbours.
    for (int c = 0; c < 3; ++c) premultiplied[i + c] = image.pixels[i + c] * a / 255.0f;
    premultiplied[i + 3] = a;
  }
  const Pixels rows = resample(premultiplied, image.width, image.height, size.width, true);
  // The second pass reads the first pass's output, which is size.width wide and still image.height
  // tall.
  const Pixels both = resample(rows, size.width, image.height, size.height, false);
  RgbaImage out{size.width, size.height, std::vector<std::uint8_t>(both.size())};
  for (std::size_t i = 0; i < both.size(); i += 4) {
    const double a = std::clamp<double>(both[i + 3], 0.0, 255.0);
    // Divides out alpha. Where the resampled alpha is 0, the colour is set to black.
    for (int c = 0; c < 3; ++c) out.pixels[i + c] = a > 0 ? to_byte(both[i + c] * 255.0 / a) : 0;
    out.pixels[i + 3] = to_byte(a);
  }
  return out;
}

RgbImage rgba_to_rgb_over_white(const RgbaImage& image) {
  RgbImage out{image.width, image.height, std::vector<std::uint8_t>(image.pixels.size() / 4 * 3)};
  for (std::size_t i = 0, o = 0; i + 3 < image.pixels.size(); i += 4, o += 3) {
    const unsigned a = image.pixels[i + 3];
    for (int c = 0; c < 3; ++c) {
      // Integer division floors. For example, c = 10 and a = 128 give (1280 + 127 · 255) / 255 =
      // 132.
      out.pixels[o + c] = static_cast<std::uint8_t>((image.pixels[i + c] * a + (255 - a) * 255) / 255);
    }
  }
  return out;
}

}  // namespace vibrel
