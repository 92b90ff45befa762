#pragma once
// The drawing context of one report build: an A4 document with the three
// embedded fonts, the page frame repeated on every page, and a vertical
// cursor that flows blocks down the pages. Geometry is in millimetres from
// the page's lower-left corner (y upwards), font sizes and line widths in
// points.
//
// A build reads:
//   Result<ReportCanvas> canvas = start_report_canvas(date);  // page 1 and its frame
//   ... draw_heading / draw_row / draw_table / draw_chart (report_blocks.hpp,
//       report_chart.hpp) and the primitives below ...
//   Result<std::string> pdf = report_pdf_bytes(*canvas);

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/report/pdf_document.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

// The header title of every page and the document's title.
inline constexpr std::string_view report_title = "Rapport de vibrel : géométrie et caractéristiques";
// The maker's name and address on one line: the footer of every page (and
// the summary's `company`).
inline constexpr std::string_view report_maker_line =
    "QUIB · atelier de vibrels · rue de l'Industrie 12 · 1004 Lausanne · Suisse";

inline constexpr Rgb ACCENT{0.075, 0.31, 0.36};
inline constexpr Rgb LABEL_GREY{0.42, 0.46, 0.52};
inline constexpr Rgb INK{0.08, 0.10, 0.14};
inline constexpr Rgb RULE_GREY{0.82, 0.85, 0.88};
inline constexpr Rgb ORANGE{0.85, 0.52, 0.10};
inline constexpr Rgb VIOLET{0.45, 0.35, 0.80};
inline constexpr Rgb SECTION_FILL{0.86, 0.95, 0.94};

// The content column and the usable band of a page.
inline constexpr double page_left_mm = 18;
inline constexpr double page_right_mm = 192;
inline constexpr double page_top_cursor_mm = 255;
inline constexpr double page_bottom_mm = 28;

struct ReportCanvas {
  PdfFontId font_regular;  // Space Grotesk Regular
  PdfFontId font_bold;     // Space Grotesk Bold
  PdfFontId font_mono;     // JetBrains Mono Regular
  std::string page_title;
  std::string date_text;  // printed in every page header
  PdfDocument document_ref;
  std::size_t current_layer = 0;  // index of the page whose single layer is drawn on
  double cursor_y = page_top_cursor_mm;  // baseline of the next line of content, mm
  unsigned page_number = 1;
  std::optional<RgbImage> logo;  // fitted and composited over white; none when it cannot be decoded
};

// Creates the document with page 1, embeds the three fonts and draws the
// frame of page 1. Fails with the message of the first font that cannot be
// embedded.
Result<ReportCanvas> start_report_canvas(std::string date_text);

// The finished document as bytes, or the writer's message.
Result<std::string> report_pdf_bytes(const ReportCanvas& canvas);

// One run of UTF-8 text with its baseline starting at (x, y). A run holding
// a Greek small letter, Δ or "⁻" is set in `font_mono` whatever `font` asks;
// characters the font lacks are left out. No wrapping or clipping.
void draw_text(ReportCanvas& canvas, std::string_view text, double size_pt, double x_mm, double y_mm, PdfFontId font,
               Rgb colour);
// The width of that run as `draw_text` would set it.
double text_width_mm(const ReportCanvas& canvas, std::string_view text, double size_pt, PdfFontId font);

// An open or closed polyline; an empty list draws nothing.
void stroke_line(ReportCanvas& canvas, const std::vector<Point2>& points_mm, bool closed, Rgb colour,
                 double width_pt);

// A closed polygon filled with the non-zero rule, and outlined when
// `outline` is given (at `outline_width_pt`); without an outline the line
// width is set to 0.
void fill_polygon(ReportCanvas& canvas, const std::vector<Point2>& points_mm, Rgb fill,
                  std::optional<Rgb> outline = std::nullopt, double outline_width_pt = 0);

// Starts a new page, with its frame, when `cursor_y` − `need_mm` is below
// 28 mm; returns whether it did. A caller that noted the cursor before
// asking (a figure beside rows) takes it again when a page was started.
bool ensure_room(ReportCanvas& canvas, double need_mm);

// Logo, title, date line, rules, footer and page number of the current page;
// sets `cursor_y` to 255.
void draw_page_frame(ReportCanvas& canvas);

}  // namespace vibrel
