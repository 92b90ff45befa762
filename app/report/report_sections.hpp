#pragma once
// What the PDF report says: its sections in order, each drawn from the
// report record with the canvas's blocks and charts, and the whole build.

#include <string>

#include "app/report/report.hpp"
#include "app/report/report_canvas.hpp"

namespace vibrel {

// The sections after the frame of the current page, from "Géométrie" to
// "Portée de ce rapport"; a section whose data is absent is left out.
void draw_report_sections(ReportCanvas& canvas, const Report& report);

// The section "Section": its heading, the figure and beside it the rows of
// the section's properties; the next block starts below the figure.
void draw_section(ReportCanvas& canvas, const ReportSection& section);

// The section's outline to scale with its principal axes, centred at
// (154, cursor − 26) after asking for 60 mm; the cursor is left where it
// was after that room check.
void draw_section_figure(ReportCanvas& canvas, const ReportSection& section);

// The whole PDF document in memory, or the message of the font or writer
// that failed.
Result<std::string> build_report_pdf(const Report& report);

}  // namespace vibrel
