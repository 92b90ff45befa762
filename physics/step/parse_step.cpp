#include "physics/step/parse_step.hpp"

#include "physics/step/step_lexer.hpp"

namespace vibrel {
namespace {

// Length of the Unicode white-space character that begins at `s`, or 0.
// A byte-order mark is not white space.
std::size_t unicode_space_length(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.empty()) return 0;
  const unsigned char b0 = byte(0);
  if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
  if (s.size() >= 2 && b0 == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
  if (s.size() < 3) return 0;
  const unsigned b1 = byte(1), b2 = byte(2);
  if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;                   // U+1680
  if (b0 == 0xE2 && b1 == 0x80 && b2 >= 0x80 && b2 <= 0x8A) return 3;    // U+2000..200A
  if (b0 == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
  if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;                   // U+205F
  if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;                   // U+3000
  return 0;
}

// Whether the bytes at the cursor are the keyword `word` standing alone
// (not the start of a longer name).
bool at_keyword(const StepCursor& c, std::string_view word) {
  if (c.text.compare(c.pos, word.size(), word) != 0) return false;
  const std::size_t after = c.pos + word.size();
  return after >= c.text.size() || !is_step_name_byte(c.text[after]);
}

// Steps past the ';' that ends the current statement, and says whether there
// was one. Semicolons inside strings and comments do not count.
bool skip_statement(StepCursor& c) {
  while (c.pos < c.text.size()) {
    const char ch = c.text[c.pos];
    if (ch == ';') {
      ++c.pos;
      return true;
    }
    if (ch == '\'' || ch == '"') {
      // A doubled quote inside a single-quoted string closes and reopens it,
      // which this scan treats alike.
      const std::size_t close = c.text.find(ch, c.pos + 1);
      c.pos = close == std::string_view::npos ? c.text.size() : close + 1;
    } else if (c.text.compare(c.pos, 2, "/*") == 0) {
      const std::size_t close = c.text.find("*/", c.pos + 2);
      c.pos = close == std::string_view::npos ? c.text.size() : close + 2;
    } else {
      ++c.pos;
    }
  }
  return false;
}

// At a statement that begins with DATA: steps over its header (`DATA;` or
// `DATA(...);`) and says whether it opens a section.
bool open_data_section(StepCursor& c) {
  c.pos += 4;
  skip_blanks_and_comments(c);
  if (c.at_end()) return false;
  if (c.text[c.pos] == ';') {
    ++c.pos;
    return true;
  }
  const bool opens = c.text[c.pos] == '(';
  return skip_statement(c) && opens;
}

// One instance statement `#n = NAME(...);` or `#n = (A(...) B(...));`.
Result<void> read_instance(StepCursor& c) {
  auto head = next_step_value(c);
  if (!head) return head.take_error();
  if (!head->is(StepValue::Kind::Ref)) {
    return Failure{"instance attendue à l'octet " + std::to_string(c.offset())};
  }
  const std::uint64_t n = head->ref();
  if (auto equals = expect_char(c, '='); !equals) return equals;
  skip_blanks_and_comments(c);
  std::vector<StepValue>& parts = c.stores.parts;
  const std::size_t first_part = parts.size();
  if (!c.at_end() && c.text[c.pos] == '(') {
    ++c.pos;
    while (true) {
      skip_blanks_and_comments(c);
      if (!c.at_end() && c.text[c.pos] == ')') {
        ++c.pos;
        break;
      }
      const std::size_t name_start = c.stores.chars.size();
      const StepValue name = read_keyword(c);
      if (c.stores.chars.size() == name_start) {
        return Failure{std::string("entité complexe #").append(std::to_string(n)).append(" illisible")};
      }
      auto part = read_list(c, &name);
      if (!part) return part.take_error();
      parts.push_back(*part);
    }
  } else {
    const StepValue name = read_keyword(c);
    auto part = read_list(c, &name);
    if (!part) return part.take_error();
    parts.push_back(*part);
  }
  if (auto end = expect_char(c, ';'); !end) return end;
  c.stores.instances.push_back({n, first_part, parts.size() - first_part});
  return {};
}

// The statements of one section, up to its ENDSEC statement.
Result<void> read_section(StepCursor& c) {
  while (true) {
    skip_blanks_and_comments(c);
    if (c.at_end()) return Failure{"section DATA non fermée"};
    if (at_keyword(c, "ENDSEC")) {
      skip_statement(c);
      return {};
    }
    if (auto instance = read_instance(c); !instance) return instance;
  }
}

}  // namespace

Result<StepData> parse_step(std::string_view text) {
  std::size_t start = 0;
  while (std::size_t n = unicode_space_length(text.substr(start))) start += n;
  if (text.compare(start, 12, "ISO-10303-21") != 0) {
    return Failure{"ce n'est pas un fichier STEP (ISO 10303-21)"};
  }

  // Sections are found statement by statement, so that DATA or ENDSEC
  // written inside a string or a comment (a file named 'MYDATA (2).stp', a
  // product named 'WEEKENDSECTION') neither opens nor closes one.
  StepCursor c{text, start, 0, 0, {}, {}};
  // Generous guesses from the size of the file, so that the stores of a
  // large file grow once or twice rather than twenty times.
  c.stores.values.reserve(text.size() / 8);
  c.stores.chars.reserve(text.size() / 4);
  c.stores.parts.reserve(text.size() / 32);
  c.stores.instances.reserve(text.size() / 32);
  while (true) {
    skip_blanks_and_comments(c);
    if (c.at_end()) break;
    if (!at_keyword(c, "DATA")) {
      skip_statement(c);
      continue;
    }
    if (!open_data_section(c)) continue;
    c.base = c.pos;
    if (auto section = read_section(c); !section) return section.take_error();
  }
  if (c.stores.instances.empty()) return Failure{"aucune donnée dans le fichier"};
  return StepData(std::move(c.stores));
}

}  // namespace vibrel
