// Cursor arithmetic, the room rule and text layout of the report's blocks,
// on a real canvas.

#include "app/report/report_blocks.hpp"

#include <gtest/gtest.h>

#include "app/report/report_chart.hpp"
#include "app/report/utf8_text.hpp"

namespace vibrel {
namespace {

ReportCanvas canvas_at(double cursor_y) {
  Result<ReportCanvas> canvas = start_report_canvas("date");
  EXPECT_TRUE(canvas.ok()) << canvas.error();
  canvas->cursor_y = cursor_y;
  return std::move(*canvas);
}

std::string words(int count, int letters) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ' ';
    text.append(static_cast<std::size_t>(letters), static_cast<char>('a' + i % 26));
  }
  return text;
}

std::vector<std::size_t> char_counts(const std::vector<std::string>& lines) {
  std::vector<std::size_t> counts;
  for (const std::string& line : lines) counts.push_back(decode_utf8(line).size());
  return counts;
}

TEST(Paragraph, FillsLinesGreedilyBelow108Characters) {
  struct Case {
    std::string text;
    std::vector<std::size_t> want;
  };
  const Case cases[] = {
      {words(37, 7), {103, 103, 87}},  // 13, 13 and 11 words
      {std::string(130, 'x'), {130}},  // a long word stands alone, unbroken
      {"court " + std::string(130, 'x') + " fin", {5, 130, 3}},
      {"", {}},
      {" \t\n\u00a0 ", {}},
      {words(1, 106) + " b", {106, 1}},  // 106 + 1 + 1 = 108 is not below 108
      {words(1, 105) + " b", {107}},
      {"é è\u2003\u3000à", {5}},  // counted in characters; any Unicode white space breaks
  };
  for (const Case& c : cases) EXPECT_EQ(char_counts(paragraph_lines(c.text)), c.want) << c.text;
  EXPECT_EQ(paragraph_lines("  deux   mots\t"), (std::vector<std::string>{"deux mots"}));
}

TEST(BlockHeights, MoveTheCursorByTheirOwnHeight) {
  struct Case {
    const char* name;
    void (*draw)(ReportCanvas&);
    double height;
  };
  const Case cases[] = {
      {"heading", [](ReportCanvas& c) { draw_heading(c, "Géométrie"); }, 11},
      {"row", [](ReportCanvas& c) { draw_row(c, "masse", "1.234 g"); }, 5},
      {"paragraph", [](ReportCanvas& c) { draw_paragraph(c, words(37, 7), INK); }, 3 * 3.825 + 2},
      {"empty paragraph", [](ReportCanvas& c) { draw_paragraph(c, "", INK); }, 2},
      {"table", [](ReportCanvas& c) { draw_table(c, {0, 40}, {{"a", "b"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}); },
       4 * 4.6 + 2},
      {"empty table", [](ReportCanvas& c) { draw_table(c, {0}, {}); }, 2},
      {"chart", [](ReportCanvas& c) {
         draw_chart(c, "Phase", 30, {20, 2000, true}, -180, 0, {{{20, -10}, {2000, -170}}, std::nullopt, ORANGE},
                    "f [Hz]", "degrés");
       },
       30 + 15},
  };
  for (const Case& c : cases) {
    ReportCanvas canvas = canvas_at(200);
    c.draw(canvas);
    EXPECT_NEAR(canvas.cursor_y, 200 - c.height, 1e-9) << c.name;
    EXPECT_EQ(canvas.document_ref.page_count(), 1u) << c.name;
  }
}

TEST(RoomRule, BreaksThePageOnlyBelow28Millimetres) {
  ReportCanvas canvas = canvas_at(34);
  EXPECT_FALSE(ensure_room(canvas, 6));  // 34 − 6 = 28 is not below 28
  EXPECT_EQ(canvas.cursor_y, 34);
  EXPECT_EQ(canvas.page_number, 1u);
  EXPECT_TRUE(ensure_room(canvas, 6.5));
  EXPECT_EQ(canvas.cursor_y, 255);
  EXPECT_EQ(canvas.page_number, 2u);
  EXPECT_EQ(canvas.current_layer, 1u);
  EXPECT_EQ(canvas.document_ref.page_count(), 2u);
}

TEST(RoomRule, EachBlockAsksBeforeDrawing) {
  struct Case {
    const char* name;
    double cursor;
    void (*draw)(ReportCanvas&);
    double after;  // the cursor after drawing on the new page
  };
  const Case cases[] = {
      {"heading", 43.9, [](ReportCanvas& c) { draw_heading(c, "Matière"); }, 255 - 11},
      {"row", 33.9, [](ReportCanvas& c) { draw_row(c, "ρ", "7850 kg/m³"); }, 250},
      {"chart", 77.9, [](ReportCanvas& c) {
         draw_chart(c, "Spectre", 34, {0, 1, false}, -100, 0, {{}, std::nullopt, ACCENT}, "f [Hz]", "dB");
       },
       255 - 49},
      // Two lines fit; the third starts page 2.
      {"paragraph", 38, [](ReportCanvas& c) { draw_paragraph(c, words(37, 7), INK); }, 255 - 3.825 - 2},
      // The header and two rows fit; the third row starts page 2.
      {"table", 45, [](ReportCanvas& c) { draw_table(c, {0}, {{"h"}, {"1"}, {"2"}, {"3"}}); }, 255 - 4.6 - 2},
  };
  for (const Case& c : cases) {
    ReportCanvas canvas = canvas_at(c.cursor);
    c.draw(canvas);
    EXPECT_EQ(canvas.page_number, 2u) << c.name;
    EXPECT_NEAR(canvas.cursor_y, c.after, 1e-9) << c.name;
  }
}

const std::string long_cut =
    "fraise Ø 2.00 mm, milieu à 40.00 mm du talon, passe de 3.0 mm, angle 15°, profondeur 0.050 mm";

TEST(RowValue, WrapsAtTheRightMarginBetweenWords) {
  const ReportCanvas canvas = canvas_at(200);
  EXPECT_EQ(row_value_lines(canvas, "1.234 g"), (std::vector<std::string>{"1.234 g"}));
  EXPECT_EQ(row_value_lines(canvas, ""), (std::vector<std::string>{""}));
  // JetBrains Mono is 0.6 em wide: 64 characters of 9 pt fit in the 122 mm
  // from the value column to the margin.
  EXPECT_EQ(row_value_lines(canvas, long_cut),
            (std::vector<std::string>{"fraise Ø 2.00 mm, milieu à 40.00 mm du talon, passe de 3.0 mm,",
                                      "angle 15°, profondeur 0.050 mm"}));
}

TEST(RowValue, CutsAWordWiderThanTheLine) {
  const ReportCanvas canvas = canvas_at(200);
  const std::string name = std::string(150, 'n') + ".step (1234 points)";
  const std::vector<std::string> lines = row_value_lines(canvas, name);
  EXPECT_EQ(char_counts(lines), (std::vector<std::size_t>{64, 64, 41}));
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(text_width_mm(canvas, line, 9, canvas.font_mono), 122.0);
    joined += line;
  }
  EXPECT_EQ(joined, name);
}

TEST(RowValue, EachContinuationLineAsksForRoom) {
  ReportCanvas canvas = canvas_at(35);
  draw_row(canvas, "fraisage", long_cut);  // the first line at 35; the second needs 6 mm from 30
  EXPECT_EQ(canvas.page_number, 2u);
  EXPECT_EQ(canvas.cursor_y, 250);
}

TEST(TextRuns, TakeTheMonoFontForGreekLettersAndLeaveOutMissingGlyphs) {
  const ReportCanvas canvas = canvas_at(200);
  const double mono_em_mm = 9 / 2.834646;  // JetBrains Mono: every glyph 0.6 em
  auto width = [&](std::string_view text) { return text_width_mm(canvas, text, 9, canvas.font_regular); };
  // η switches the whole run to the mono font.
  EXPECT_NEAR(width("frottement interne η"), 20 * 0.6 * mono_em_mm, 1e-3);
  // Subscripts are no trigger: the run stays in Space Grotesk (narrower).
  EXPECT_LT(width("rapport f₂ / f₁"), 15 * 0.6 * mono_em_mm - 5);
  // Space Grotesk has no omicron, JetBrains Mono no "⁻": both vanish.
  EXPECT_NEAR(width("aοb"), width("ab"), 1e-9);
  EXPECT_NEAR(width("x⁻ε"), 2 * 0.6 * mono_em_mm, 1e-3);
  EXPECT_NEAR(width("Δ"), 0.6 * mono_em_mm, 1e-3);
}

}  // namespace
}  // namespace vibrel
