#pragma once
// The tokens of a DATA section: values, lists, expected characters and type
// names. Only the STEP reader uses these. Every byte offset in an error text
// counts from the first byte of the section body (`base`).
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "physics/step/step_data.hpp"

namespace vibrel {

// Lists and typed values deeper than this are refused: the reader recurses
// once per level, and real files nest three or four deep.
inline constexpr std::size_t kStepMaxNesting = 64;

struct StepCursor {
  std::string_view text;  // the whole file; a section ends at its ENDSEC statement
  std::size_t pos = 0;
  std::size_t base = 0;   // where the section body begins
  std::size_t depth = 0;  // lists open around the cursor
  StepStores stores;      // what has been read so far
  // The values read so far of each open list, by depth, kept from list to
  // list; a list is moved to the value store, all elements side by side,
  // when it closes.
  std::vector<std::vector<StepValue>> pending;

  std::size_t offset() const { return pos - base; }
  bool at_end() const { return pos >= text.size(); }
};

// Steps over blanks (tab, line feed, form feed, carriage return, space) and
// comments; a comment without its end runs to the end of the text.
void skip_blanks_and_comments(StepCursor& c);

// One value of any kind, leaving the cursor after it. Texts and lists are
// stored and come back in positions (see StepValue::of_position).
Result<StepValue> next_step_value(StepCursor& c);

// A parenthesised, comma-separated list of values: a List; or, given the
// name of a typed value (an Enum from read_keyword), that Typed value, its
// name stored just before its parameters.
Result<StepValue> read_list(StepCursor& c, const StepValue* name = nullptr);

// Requires the character `ch` after blanks and comments and steps over it.
Result<void> expect_char(StepCursor& c, char ch);

// The run of name bytes (digits, letters, '_' and '!') after blanks and
// comments, upper-cased and stored as an Enum; empty when none follows.
StepValue read_keyword(StepCursor& c);

bool is_step_name_byte(char ch);

}  // namespace vibrel
