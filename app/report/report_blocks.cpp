/*
 * Lays the report's flowing blocks onto a ReportCanvas. Each drawing function calls `ensure_room`
 * before each line or row, draws at `cursor_y` and then lowers it. Row values wrap by measuring
 * their real mono-font width with `text_width_mm`, while paragraphs wrap by counting characters.
 * `words_of` splits the text for both wrappers.
 */
#include "app/report/report_blocks.hpp"

#include "app/report/utf8_text.hpp"

namespace vibrel {

namespace {

constexpr double value_x_mm = 70;
constexpr double row_size_pt = 9;

// Runs of white space collapse, and leading or trailing white space is dropped. Empty or all-blank
// text gives no words.
std::vector<std::u32string> words_of(std::u32string_view text) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : text) {
    if (!is_white_space(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

// Whole words where they fit; a word wider than the line is cut where it
// reaches the edge.
std::vector<std::string> row_value_lines(const ReportCanvas& canvas, std::string_view value) {
  // The 122 mm between the value column and the right margin.
  const double width_mm = page_right_mm - value_x_mm;
  auto width = [&](std::u32string_view s) {
    return text_width_mm(canvas, encode_utf8(s), row_size_pt, canvas.font_mono);
  };
  // A value that fits is returned unchanged, so an empty value still yields one empty line and
  // `draw_row` still draws its label.
  if (width(decode_utf8(value)) <= width_mm) return {std::string(value)};
  std::vector<std::string> lines;
  std::u32string line;
  for (std::u32string word : words_of(decode_utf8(value))) {
    const std::u32string joined = line.empty() ? word : line + U' ' + word;
    if (width(joined) <= width_mm) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(encode_utf8(line));
    // A word still too wide is cut at the longest prefix that fits, of at least one character so
    // the loop always advances. A 150-letter word followed by more text comes out as lines of 64,
    // 64 and 41 characters.
    while (word.size() > 1 && width(word) > width_mm) {
      std::size_t fits = 1;
      while (fits < word.size() && width(std::u32string_view(word).substr(0, fits + 1)) <= width_mm) ++fits;
      lines.push_back(encode_utf8(std::u32string_view(word).substr(0, fits)));
      word.erase(0, fits);
    }
    // The remainder starts the next line and may take further words.
    line = word;
  }
  if (!line.empty()) lines.push_back(encode_utf8(line));
  return lines;
}

void draw_heading(ReportCanvas& canvas, std::string_view text) {
  // Asks for 16 mm but moves the cursor only 11: 4 above the baseline and 7 below it.
  ensure_room(canvas, 16);
  canvas.cursor_y -= 4;
  draw_text(canvas, text, 12, page_left_mm, canvas.cursor_y, canvas.font_bold, ACCENT);
  canvas.cursor_y -= 7;
}

void draw_row(ReportCanvas& canvas, std::string_view label, std::string_view value) {
  const std::vector<std::string> lines = row_value_lines(canvas, value);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ensure_room(canvas, 6);
    // The label is drawn only beside the first line; continuation lines carry the value alone.
    if (i == 0) draw_text(canvas, label, row_size_pt, page_left_mm, canvas.cursor_y, canvas.font_regular, LABEL_GREY);
    draw_text(canvas, lines[i], row_size_pt, value_x_mm, canvas.cursor_y, canvas.font_mono, INK);
    canvas.cursor_y -= 5;
  }
}

std::vector<std::string> paragraph_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::u32string line;
  for (const std::u32string& word : words_of(decode_utf8(text))) {
    // The test is strictly below 108 code points including the joining space. A 106-character word
    // plus " b" makes 108 and breaks. An empty line always takes the next word, however long.
    if (!line.empty() && line.size() + word.size() + 1 < 108) {
      line += U' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(encode_utf8(line));
    line = word;
  }
  if (!line.empty()) lines.push_back(encode_utf8(line));
  return lines;
}

void draw_paragraph(ReportCanvas& canvas, std::string_view text, Rgb colour) {
  for (const std::string& line : paragraph_lines(text)) {
    ensure_room(canvas, 4.25);
    draw_text(canvas, line, 8.5, page_left_mm, canvas.cursor_y, canvas.font_regular, colour);
    canvas.cursor_y -= 3.825;
  }
  // The 2 mm gap follows even an empty paragraph.
  canvas.cursor_y -= 2;
}

void draw_table(ReportCanvas& canvas, const std::vector<double>& offsets_mm,
                const std::vector<std::vector<std::string>>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ensure_room(canvas, 6);
    const bool header = i == 0;
    // Cells beyond the number of offsets are not drawn.
    for (std::size_t j = 0; j < rows[i].size() && j < offsets_mm.size(); ++j) {
      draw_text(canvas, rows[i][j], 8, page_left_mm + offsets_mm[j], canvas.cursor_y,
                header ? canvas.font_bold : canvas.font_mono, header ? ACCENT : INK);
    }
    if (header) {
      const double y = canvas.cursor_y - 1.5;
      // The rule sits 1.5 mm under the header's baseline and spans the full text width.
      stroke_line(canvas, {{page_left_mm, y}, {page_right_mm, y}}, false, RULE_GREY, 0.3);
    }
    canvas.cursor_y -= 4.6;
  }
  canvas.cursor_y -= 2;
}

}  // namespace vibrel
