#include "app/note_text.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace vibrel {
namespace {

// Expected texts from 12·log2(f / 440) semitones above la3, worked out by hand.
TEST(NoteText, NamesOnlyAudibleFrequencies) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    double f;
    const char* text;
  } cases[] = {
      {440, "la3 +0 ct"},
      {1788, "la5 +27 ct"},
      {439.9, "la3 +0 ct"},         // −0.39 ct
      {20, "ré#-1 +49 ct"},        // −53.513 semitones
      {20000, "ré#9 +8 ct"},       // +66.076 semitones
      {19.99, "inaudible"},
      {20000.5, "inaudible"},
      {0, "inaudible"},
      {-440, "inaudible"},
      {1e308, "inaudible"},
      {inf, "—"},
      {-inf, "—"},
      {std::numeric_limits<double>::quiet_NaN(), "—"},
  };
  for (const auto& c : cases) EXPECT_EQ(note_text(c.f), c.text) << c.f;
}

}  // namespace
}  // namespace vibrel
