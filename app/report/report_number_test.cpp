/*
 * Checks each report number format against exact strings, including rounding ties, exponent
 * trimming and non-finite input.
 */
#include "app/report/report_number.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vibrel {
namespace {

TEST(ReportNumber, WritesEachFormatWithAFullStopAndAHyphenMinus) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {fixed_text(90, 2), "90.00"},
      {fixed_text(3.14159, 2), "3.14"},
      {fixed_text(-0.25, 1), "-0.2"},  // a tie goes to the even neighbour of the stored value
      {fixed_text(28.64788975654116, 1), "28.6"},
      {fixed_text(1234567.891, 0), "1234568"},
      {signed_whole_text(3.4), "+3"},
      {signed_whole_text(-2.6), "-3"},
      {signed_whole_text(0.2), "+0"},
      {exponent_text(2.5e-4, 1), "2.5e-4"},
      {exponent_text(1e-4, 0), "1e-4"},
      {exponent_text(2e-4, 1), "2.0e-4"},
      {exponent_text(2e11, 1), "2.0e11"},
      {exponent_text(-3.25e-12, 2), "-3.25e-12"},
      {exponent_text(4.0e-3, 2), "4.00e-3"},
      {exponent_text(5, 1), "5.0e0"},
      {exponent_text(0, 0), "0e0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(ReportNumber, LeavesNonFiniteValuesReadable) {
  // "inf" holds no 'e', so exponent_text returns {fmt}'s text unchanged instead of trimming an
  // exponent.
  EXPECT_EQ(exponent_text(std::numeric_limits<double>::infinity(), 1), "inf");
  EXPECT_EQ(fixed_text(std::numeric_limits<double>::quiet_NaN(), 2), "nan");
}

}  // namespace
}  // namespace vibrel
