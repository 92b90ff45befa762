#pragma once
// One TrueType font read from memory with FreeType (character map, advances,
// the metrics a PDF font descriptor carries) and cut down to the glyphs a
// document uses with HarfBuzz's subsetter.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace vibrel {

// Sizes in thousandths of the em, as PDF font descriptors give them.
struct FontMetrics {
  std::string postscript_name;
  std::array<int, 4> bbox{};  // x min, y min, x max, y max
  int ascent = 0, descent = 0, cap_height = 0;
  double italic_angle = 0;
  bool fixed_pitch = false;
};

class TrueTypeFont {
 public:
  // Fails with a French message when the bytes are not a TrueType font with
  // glyph outlines.
  static Result<TrueTypeFont> load(std::string_view ttf);
  ~TrueTypeFont();
  TrueTypeFont(TrueTypeFont&&) noexcept;
  TrueTypeFont& operator=(TrueTypeFont&&) noexcept;

  // 0 when the font has no glyph for `c`.
  std::uint32_t glyph_index(char32_t c) const;
  // The glyph's advance in thousandths of the em.
  double advance(std::uint32_t glyph) const;
  const FontMetrics& metrics() const;
  const std::string& bytes() const;

  // A font holding only `glyphs` (and .notdef) at their own indices, or the
  // empty text when the subsetter refuses this font.
  std::string subset(const std::set<std::uint32_t>& glyphs) const;

 private:
  struct Face;
  explicit TrueTypeFont(std::unique_ptr<Face> face);
  std::unique_ptr<Face> face_;
};

}  // namespace vibrel
