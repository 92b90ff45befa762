#include "app/report/png_image.hpp"

#include <gtest/gtest.h>

#include "app/report/report_assets.hpp"

namespace vibrel {
namespace {

TEST(LogoFit, FitsWithinTheBoxKeepingProportions) {
  struct Case {
    PixelSize size, want;
  };
  const Case cases[] = {
      {{1000, 1224}, {245, 300}},  // the logo: 13.07 mm wide at 16 mm high
      {{1000, 300}, {1000, 300}},  // already fitting the box exactly
      {{2000, 300}, {1000, 150}},
      {{5000, 10}, {1000, 2}},
      {{1, 4000}, {1, 300}},  // never below one pixel
      {{100, 30}, {1000, 300}},  // small pictures grow to the box
  };
  for (const Case& c : cases) {
    const PixelSize got = fit_within(c.size, {1000, 300});
    EXPECT_EQ(got.width, c.want.width) << c.size.width << " × " << c.size.height;
    EXPECT_EQ(got.height, c.want.height) << c.size.width << " × " << c.size.height;
  }
}

TEST(LogoCompositing, LaysEachPixelOnWhitePaper) {
  const RgbaImage rgba{4, 1, {10, 20, 30, 128, 10, 20, 30, 0, 10, 20, 30, 255, 0, 0, 0, 1}};
  const RgbImage rgb = rgba_to_rgb_over_white(rgba);
  EXPECT_EQ(rgb.width, 4u);
  EXPECT_EQ(rgb.height, 1u);
  EXPECT_EQ(rgb.pixels, (std::vector<std::uint8_t>{132, 137, 142, 255, 255, 255, 10, 20, 30, 254, 254, 254}));
}

RgbaImage filled(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> pixel) {
  RgbaImage image{w, h, {}};
  for (std::uint32_t i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), pixel.begin(), pixel.end());
  return image;
}

TEST(LogoScaling, KeepsAUniformPictureUniform) {
  const RgbaImage scaled = scale_lanczos3(filled(40, 49, {19, 79, 92, 200}), {9, 11});
  EXPECT_EQ(scaled.pixels, filled(9, 11, {19, 79, 92, 200}).pixels);
}

TEST(LogoScaling, TransparentPixelsLendNoColourToTheEdges) {
  // Left half opaque red, right half transparent black: after shrinking,
  // every pixel that keeps some coverage is still pure red.
  RgbaImage image = filled(40, 8, {0, 0, 0, 0});
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 20; ++x) {
      std::uint8_t* p = &image.pixels[4 * (y * 40 + x)];
      p[0] = 255, p[3] = 255;
    }
  }
  const RgbaImage scaled = scale_lanczos3(image, {10, 2});
  for (std::uint32_t x = 0; x < 10; ++x) {
    const std::uint8_t* p = &scaled.pixels[4 * x];
    if (p[3] == 0) continue;
    EXPECT_EQ(p[0], 255) << x;
    EXPECT_EQ(p[1], 0) << x;
    EXPECT_EQ(p[2], 0) << x;
  }
  EXPECT_EQ(scaled.pixels[3], 255);      // well inside the red half
  EXPECT_EQ(scaled.pixels[4 * 9 + 3], 0);  // well inside the clear half
}

TEST(LogoDecoding, ReadsTheEmbeddedLogoAndRefusesOtherBytes) {
  Result<RgbaImage> logo = decode_png(report_logo_png());
  ASSERT_TRUE(logo.ok()) << logo.error();
  EXPECT_EQ(logo->width, 1000u);
  EXPECT_EQ(logo->height, 1224u);
  // The corner is clear, the rule between the two rows of letters is ink.
  EXPECT_EQ(logo->pixels[3], 0);
  const std::uint8_t* rule = &logo->pixels[4 * (660 * 1000 + 500)];
  EXPECT_EQ(rule[3], 255);
  EXPECT_LT(rule[0] + rule[1] + rule[2], 3 * 60);

  for (std::string_view bad : {std::string_view(), std::string_view("\x89PNG\r\n\x1a\n", 8),
                               std::string_view("GIF89a not a png")}) {
    Result<RgbaImage> r = decode_png(bad);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("image PNG illisible", 0), 0u) << r.error();
  }
}

}  // namespace
}  // namespace vibrel
