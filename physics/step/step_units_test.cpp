/*
 * Tests read_step_units on STEP text built from the shared unit instances in kUnits plus a body of
 * contexts per case. Each case is wrapped by file_with, parsed with parse_step and handed to
 * read_step_units. The first test compares the resulting length and angle factors, and the second
 * compares the exact error text. context builds an assigning context around whatever unit text a
 * case gives, and conversion_chain stacks conversion-based units to probe the depth limit.
 */
#include "physics/step/step_units.hpp"

#include <gtest/gtest.h>

#include <string>

#include "physics/step/parse_step.hpp"
#include "physics/step/step_text_test_support.hpp"

namespace vibrel {
namespace {

// Unit instances shared by the cases: #1 millimetre, #2 metre, #3 radian,
// #4 centimetre, #5 kilometre, #6 picometre, #7 inch on the millimetre,
// #8 degree on the radian.
const std::string kUnits =
    "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"
    "#2=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT($,.METRE.));"
    "#3=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));"
    "#4=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.CENTI.,.METRE.));"
    "#5=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.KILO.,.METRE.));"
    "#6=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.PICO.,.METRE.));"
    "#7=(CONVERSION_BASED_UNIT('INCH',#17)LENGTH_UNIT()NAMED_UNIT(#9));"
    "#17=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#1);"
    "#8=(CONVERSION_BASED_UNIT('DEGREE',#18)NAMED_UNIT(#9)PLANE_ANGLE_UNIT());"
    "#18=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925),#3);"
    "#9=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);";

// Builds instance #n as a complex context that assigns `units` verbatim, so a case can pass a
// list, a bare reference or a list with non-reference items.
std::string context(int n, const std::string& units) {
  return step_test::cat({"#", std::to_string(n), "=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT(",
                         units, ")REPRESENTATION_CONTEXT('',''));"});
}

// A length unit converted `links` times on top of the millimetre.
std::string conversion_chain(int links) {
  // The millimetre #100 anchors the chain; link i is unit #(100+2i), worth two of link i-1 through
  // measure #(101+2i), so four links end at #108 with 2^4 = 16 mm.
  std::string body = "#100=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));";
  for (int i = 1; i <= links; ++i) {
    // For example, i = 1 writes unit #102 with measure #103 on #100, and i = 5 writes #110 with
    // measure #111 on #108.
    const std::string n = std::to_string(100 + 2 * i), m = std::to_string(101 + 2 * i);
    body += step_test::cat({"#", n, "=(CONVERSION_BASED_UNIT('U',#", m, ")LENGTH_UNIT()NAMED_UNIT(*));#", m,
                            "=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.),#", std::to_string(100 + 2 * (i - 1)),
                            ");"});
  }
  return body;
}

// Contexts are taken in ascending instance order. With the centimetre at #50 and (#2,#8) at #60,
// the length is 10 and the angle still comes from #60's degree. Renumbering so that the metre's
// context is #50 gives 1000.
TEST(StepUnits, FactorsOfTheFirstEvaluableUnits) {
  const struct {
    std::string body;
    double length, angle;
  } cases[] = {
      {"", 1, 1},
      {context(50, "(#1,#3)"), 1, 1},
      {context(50, "(#2,#3)"), 1000, 1},
      {context(50, "(#5)"), 1e6, 1},
      {context(50, "(#6)"), 1e-9, 1},  // pico is a prefix like the others
      {context(50, "(#7,#8)"), 25.4, 0.0174532925},
      {context(50, "(#4)") + context(60, "(#2,#8)"), 10, 0.0174532925},
      {context(60, "(#4)") + context(50, "(#2,#8)"), 1000, 0.0174532925},
      {context(50, "#2"), 1, 1},              // not a list: names no unit
      {context(50, "('x',#77,#2)"), 1000, 1},  // non-references and dangling ones are skipped
      {conversion_chain(4) + context(50, "(#108)"), 16, 1},
      {conversion_chain(5) + context(50, "(#110,#2)"), 1000, 1},  // too long, the metre follows
  };
  // Every body follows kUnits, so any case may name #1 to #9, #17 or #18.
  for (const auto& c : cases) {
    auto data = parse_step(step_test::file_with(kUnits + c.body));
    ASSERT_TRUE(data) << data.error();
    const auto units = read_step_units(*data);
    // The body is streamed into the message so that a failure inside the loop shows which case
    // broke.
    ASSERT_TRUE(units) << c.body << ": " << units.error();
    EXPECT_DOUBLE_EQ(units->length_factor, c.length) << c.body;
    EXPECT_DOUBLE_EQ(units->angle_factor, c.angle) << c.body;
  }
}

// Each case names a unit that cannot be evaluated, with no evaluable unit of its kind after it. In
// the 1E308 case, the kilometre's 1000 metres per unit take the factor past the largest double, so
// it is not finite.
TEST(StepUnits, UnitsThatCannotBeEvaluatedAreErrors) {
  const std::string bad_measure = "#30=(CONVERSION_BASED_UNIT('U',#31)LENGTH_UNIT()NAMED_UNIT(*));";
  const struct {
    std::string body;
    std::string error;
  } cases[] = {
      {conversion_chain(5) + context(50, "(#110)"), "#110 : unité de longueur illisible"},
      {bad_measure + context(50, "(#30)"), "#30 : unité de longueur illisible"},  // dangling measure
      {bad_measure + "#31=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4));" + context(50, "(#30)"),
       "#30 : unité de longueur illisible"},
      {bad_measure + "#31=LENGTH_MEASURE_WITH_UNIT('25.4',#1);" + context(50, "(#30)"),
       "#30 : unité de longueur illisible"},
      {bad_measure + "#31=LENGTH_MEASURE_WITH_UNIT(2.,#30);" + context(50, "(#30)"),  // names itself
       "#30 : unité de longueur illisible"},
      {bad_measure + "#31=LENGTH_MEASURE_WITH_UNIT(0.,#1);" + context(50, "(#30)"),
       "#30 : unité de longueur illisible"},
      {bad_measure + "#31=LENGTH_MEASURE_WITH_UNIT(-25.4,#1);" + context(50, "(#30)"),
       "#30 : unité de longueur illisible"},
      {bad_measure + "#31=LENGTH_MEASURE_WITH_UNIT(1E308,#5);" + context(50, "(#30)"),
       "#30 : unité de longueur illisible"},
      {"#30=(CONVERSION_BASED_UNIT('D',#31)PLANE_ANGLE_UNIT()NAMED_UNIT(*));"
       "#31=PLANE_ANGLE_MEASURE_WITH_UNIT(-1.,#3);" + context(50, "(#1,#30)"),
       "#30 : unité d'angle illisible"},
  };
  for (const auto& c : cases) {
    auto data = parse_step(step_test::file_with(kUnits + c.body));
    ASSERT_TRUE(data) << data.error();
    const auto units = read_step_units(*data);
    ASSERT_FALSE(units) << c.body;
    EXPECT_EQ(units.error(), c.error) << c.body;
  }
}

}  // namespace
}  // namespace vibrel
