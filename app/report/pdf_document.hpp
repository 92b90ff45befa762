#pragma once
// A small PDF 1.3 writer: A4-sized pages that each carry one named layer
// (an optional-content group), CID TrueType fonts embedded from memory and
// written as glyph indices with a ToUnicode map, stroked and filled paths
// and RGB images. Everything is kept in memory until `serialize`, which
// subsets each font to the glyphs drawn and compresses the streams; the same
// calls give the same bytes (no time stamps, no random identifiers).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace vibrel {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0 to 1
};

struct PdfFontId {
  std::size_t index = 0;  // in the order the fonts were added
};

// A position on a page in points from its lower-left corner.
struct PdfPoint {
  float x = 0, y = 0;
};

// 8-bit RGB pixels, row by row from the top.
struct RgbImage {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // 3 × width × height
};

enum class PolygonPaint { Fill, FillAndStroke };

class PdfDocument {
 public:
  explicit PdfDocument(std::string title);
  ~PdfDocument();
  PdfDocument(PdfDocument&&) noexcept;
  PdfDocument& operator=(PdfDocument&&) noexcept;

  // Appends a page of the given size with one layer named `layer_name`, and
  // returns its index.
  std::size_t add_page(double width_mm, double height_mm, std::string layer_name);
  std::size_t page_count() const;

  // Embeds a TrueType font (glyph outlines) read from `ttf`, which is copied.
  // Fails with a French message when the bytes are not such a font.
  Result<PdfFontId> add_font(std::string_view ttf);

  // The font's glyph index for a character, 0 when it has none.
  std::uint32_t glyph_index(PdfFontId font, char32_t c) const;
  // The advance of a glyph in thousandths of the font size.
  double glyph_advance(PdfFontId font, std::uint32_t glyph) const;

  // Drawing on the layer of `page`, in the order of the calls.
  void set_fill_colour(std::size_t page, Rgb colour);
  void set_stroke_colour(std::size_t page, Rgb colour);
  void set_line_width(std::size_t page, float width_pt);
  // One text object: the characters of `text` that the font has, as 2-byte
  // glyph indices; the others are left out.
  void show_text(std::size_t page, PdfFontId font, float size_pt, PdfPoint at, std::u32string_view text);
  // An empty point list draws nothing.
  void stroke_path(std::size_t page, const std::vector<PdfPoint>& points, bool closed);
  // Closed, non-zero winding rule.
  void paint_polygon(std::size_t page, const std::vector<PdfPoint>& points, PolygonPaint paint);
  // The image's lower-left corner at `at`, drawn at `dpi` dots per inch.
  // Identical images share one stored copy.
  void draw_image(std::size_t page, const RgbImage& image, PdfPoint at, double dpi);

  // The whole document as bytes, or a French message. A drawing call given a
  // number that is not finite draws nothing and fails the document here: a
  // PDF never holds "nan" or "inf".
  Result<std::string> serialize() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vibrel
