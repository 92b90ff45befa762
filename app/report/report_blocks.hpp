#pragma once
// The blocks that flow down the report's pages: section headings,
// label–value rows, wrapped paragraphs and tables. Each asks for room, draws
// at `cursor_y` and moves the cursor down by its height.

#include <string>
#include <string_view>
#include <vector>

#include "app/report/report_canvas.hpp"

namespace vibrel {

// Bold 12 pt in ACCENT; takes 11 mm after asking for 16.
void draw_heading(ReportCanvas& canvas, std::string_view text);

// The label at 18 mm, the value at 70 mm (mono, INK); 5 mm per line. A value
// wider than the column up to 192 mm wraps there (between words where it
// can) onto continuation lines, each asking for room like a row.
void draw_row(ReportCanvas& canvas, std::string_view label, std::string_view value);
// The lines `draw_row` sets a value on: the value itself when it fits.
std::vector<std::string> row_value_lines(const ReportCanvas& canvas, std::string_view value);

// The lines of a paragraph: words split at white space, joined greedily
// while a line stays below 108 characters; a longer word stands alone.
std::vector<std::string> paragraph_lines(std::string_view text);

// 8.5 pt lines 3.825 mm apart, each asking for 4.25 mm, then 2 mm more.
void draw_paragraph(ReportCanvas& canvas, std::string_view text, Rgb colour);

// Row 0 is the header (bold, ACCENT, ruled below); cells at 18 mm plus their
// column's offset, 4.6 mm per row, each row asking for 6 mm, then 2 mm more.
// No row has more cells than there are offsets.
void draw_table(ReportCanvas& canvas, const std::vector<double>& offsets_mm,
                const std::vector<std::vector<std::string>>& rows);

}  // namespace vibrel
