/*
 * Holds the PDF drawing primitives the report uses: millimetre-to-point conversion, a font choice
 * per text run, text measured from glyph advances, and the frame repeated on each page.
 * `start_report_canvas` builds an A4 document with one page and three embedded fonts, then draws
 * the frame. `ensure_room` adds a page when the cursor would drop below `page_bottom_mm`. It then
 * redraws the frame, which resets `cursor_y`. The logo is decoded, scaled and composited once per
 * process and shared by every canvas.
 */
#include "app/report/report_canvas.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app/report/png_image.hpp"
#include "app/report/report_assets.hpp"
#include "app/report/utf8_text.hpp"

namespace vibrel {

namespace {

// 72 / 25.4 as a single-precision factor; positions reach the PDF as floats.
constexpr float pt_per_mm = 2.834646f;

PdfPoint to_pt(double x_mm, double y_mm) {
  // Each coordinate is narrowed to float before scaling, matching the single-precision factor.
  return {static_cast<float>(x_mm) * pt_per_mm, static_cast<float>(y_mm) * pt_per_mm};
}

std::vector<PdfPoint> to_pt(const std::vector<Point2>& points) {
  std::vector<PdfPoint> out;
  out.reserve(points.size());
  for (const Point2& p : points) out.push_back(to_pt(p[0], p[1]));
  return out;
}

// Space Grotesk lacks most Greek small letters and "⁻": a run holding one of
// these is set in the mono font. Omicron and final sigma are not among them.
bool is_mono_trigger(char32_t c) {
  // Greek small letters α–ξ, π, ρ and σ–ω, plus capital Δ and superscript minus.
  return (c >= U'\u03B1' && c <= U'\u03BE') || c == U'\u03C0' || c == U'\u03C1' || (c >= U'\u03C3' && c <= U'\u03C9') ||
         c == U'\u0394' || c == U'\u207B';
}

PdfFontId run_font(const ReportCanvas& canvas, std::u32string_view text, PdfFontId requested) {
  // A single trigger switches the whole run, so "frottement interne η" is measured and set
  // entirely in the mono font.
  return std::any_of(text.begin(), text.end(), is_mono_trigger) ? canvas.font_mono : requested;
}

// The logo fitted within 1000 × 300 pixels and laid on white paper; none
// when it cannot be decoded. It is made once per process: the picture is
// built in, so every report gets the same pixels.
std::optional<RgbImage> make_report_logo() {
  Result<RgbaImage> decoded = decode_png(report_logo_png());
  if (!decoded) return std::nullopt;
  // The box keeps the fitted logo at most 300 pixels high, which the page frame then draws 16 mm
  // tall.
  const PixelSize fitted = fit_within({decoded->width, decoded->height}, {1000, 300});
  return rgba_to_rgb_over_white(scale_lanczos3(*decoded, fitted));
}

const std::optional<RgbImage>& report_logo() {
  // A function-local static is initialised once, even when first reached from several threads.
  static const std::optional<RgbImage> logo = make_report_logo();
  return logo;
}

}  // namespace

Result<ReportCanvas> start_report_canvas(std::string date_text) {
  PdfDocument document(std::string{report_title});
  // A4 in millimetres; the returned index becomes the first drawing layer.
  const std::size_t first_page = document.add_page(210, 297, "contenu");
  PdfFontId fonts[3];
  const std::string_view files[3] = {space_grotesk_regular_ttf(), space_grotesk_bold_ttf(),
                                     jetbrains_mono_regular_ttf()};
  for (int i = 0; i < 3; ++i) {
    Result<PdfFontId> font = document.add_font(files[i]);
    // If any font fails to load, no canvas is made and the error is returned.
    if (!font) return font.take_error();
    fonts[i] = *font;
  }
  // The aggregate's order is fixed by ReportCanvas's members: fonts, title, date, document,
  // current layer, cursor, page number 1, logo.
  ReportCanvas canvas{fonts[0], fonts[1], fonts[2], std::string{report_title}, std::move(date_text),
                      std::move(document), first_page, page_top_cursor_mm, 1, report_logo()};
  draw_page_frame(canvas);
  return canvas;
}

Result<std::string> report_pdf_bytes(const ReportCanvas& canvas) { return canvas.document_ref.serialize(); }

void draw_text(ReportCanvas& canvas, std::string_view text, double size_pt, double x_mm, double y_mm, PdfFontId font,
               Rgb colour) {
  const std::u32string chars = decode_utf8(text);
  canvas.document_ref.set_fill_colour(canvas.current_layer, colour);
  canvas.document_ref.show_text(canvas.current_layer, run_font(canvas, chars, font), static_cast<float>(size_pt),
                                to_pt(x_mm, y_mm), chars);
}

double text_width_mm(const ReportCanvas& canvas, std::string_view text, double size_pt, PdfFontId font) {
  const std::u32string chars = decode_utf8(text);
  const PdfFontId chosen = run_font(canvas, chars, font);
  double per_mille = 0;
  for (char32_t c : chars) {
    // Glyph index 0 means the font has no glyph for the character. Such characters add no width,
    // matching what the PDF shows.
    const std::uint32_t g = canvas.document_ref.glyph_index(chosen, c);
    if (g != 0) per_mille += canvas.document_ref.glyph_advance(chosen, g);
  }
  // Advances are in thousandths of an em. Twenty mono glyphs of 600 at 9 pt give 12000 / 1000 · 9
  // = 108 pt, which is about 38.1 mm.
  return per_mille / 1000 * size_pt / pt_per_mm;
}

void stroke_line(ReportCanvas& canvas, const std::vector<Point2>& points_mm, bool closed, Rgb colour,
                 double width_pt) {
  PdfDocument& d = canvas.document_ref;
  d.set_stroke_colour(canvas.current_layer, colour);
  d.set_line_width(canvas.current_layer, static_cast<float>(width_pt));
  d.stroke_path(canvas.current_layer, to_pt(points_mm), closed);
}

void fill_polygon(ReportCanvas& canvas, const std::vector<Point2>& points_mm, Rgb fill, std::optional<Rgb> outline,
                  double outline_width_pt) {
  PdfDocument& d = canvas.document_ref;
  d.set_fill_colour(canvas.current_layer, fill);
  if (outline) d.set_stroke_colour(canvas.current_layer, *outline);
  // A width of 0 is set when there is no outline, so a width set earlier does not carry over.
  d.set_line_width(canvas.current_layer, outline ? static_cast<float>(outline_width_pt) : 0.0f);
  d.paint_polygon(canvas.current_layer, to_pt(points_mm), outline ? PolygonPaint::FillAndStroke : PolygonPaint::Fill);
}

bool ensure_room(ReportCanvas& canvas, double need_mm) {
  // A block that ends exactly on `page_bottom_mm` still fits: 34 − 6 = 28 stays on the page.
  if (canvas.cursor_y - need_mm >= page_bottom_mm) return false;
  // Later drawing goes to the new page's layer, because every primitive draws on `current_layer`.
  canvas.current_layer = canvas.document_ref.add_page(210, 297, "contenu");
  ++canvas.page_number;
  draw_page_frame(canvas);
  return true;
}

void draw_page_frame(ReportCanvas& canvas) {
  if (canvas.logo) {
    // 16 mm high: the resolution follows from the pixel height.
    const double dpi = canvas.logo->height * 25.4 / 16;
    canvas.document_ref.draw_image(canvas.current_layer, *canvas.logo, to_pt(18, 265), dpi);
  }
  draw_text(canvas, canvas.page_title, 9, 34, 274.5, canvas.font_bold, ACCENT);
  draw_text(canvas, fmt::format("vibrel-sim · {}", canvas.date_text), 8, 34, 270, canvas.font_regular, LABEL_GREY);
  // The accent rule under the header, 1 mm below the logo's 265 mm position.
  stroke_line(canvas, {{18, 264}, {192, 264}}, false, ACCENT, 0.6);
  stroke_line(canvas, {{18, 23}, {192, 23}}, false, RULE_GREY, 0.3);
  draw_text(canvas, report_maker_line, 7.5, 18, 18, canvas.font_regular, LABEL_GREY);
  draw_text(canvas, fmt::format("page {}", canvas.page_number), 7.5, 180, 18, canvas.font_regular, LABEL_GREY);
  // Every new page, including the first, starts its blocks at the same top cursor.
  canvas.cursor_y = page_top_cursor_mm;
}

}  // namespace vibrel
