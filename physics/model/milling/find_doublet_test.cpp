#include "physics/model/milling/find_doublet.hpp"

#include <gtest/gtest.h>

#include <string>

#include "physics/model/build_model.hpp"
#include "physics/model/record_cases_test_support.hpp"
#include "physics/model/solve_fe.hpp"

namespace vibrel {
namespace {

TEST(FindDoublet, NeighbouringModesOfBothFamiliesOfTheRank) {
  const struct {
    std::uint64_t cut_rank;
    std::size_t rank;
    double cut_depth_mm;
  } cases[] = {{4, 4, 0}, {4, 4, 0.2}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0.1}};
  for (const auto& c : cases) {
    Params p = arc_of(Shape::Round);
    p.fe_elements = 48;
    p.cut_rank = c.cut_rank;
    p.cut_depth_mm = c.cut_depth_mm;  // the doublet is always that of the uncut wire
    SolveTally tally;
    const Result<Doublet> d = find_doublet(p, &tally);
    ASSERT_TRUE(d) << d.error();
    EXPECT_EQ(tally.solves, 1u);
    EXPECT_EQ(d->upper, d->lower + 1);
    Params uncut = p;
    uncut.cut_depth_mm = 0;
    const auto s = solve_fe(uncut, build_model(uncut));
    ASSERT_TRUE(s);
    const Mode& lo = s->modes[d->lower];
    const Mode& hi = s->modes[d->upper];
    EXPECT_EQ(lo.rank, c.rank);
    EXPECT_EQ(hi.rank, c.rank);
    EXPECT_NE(lo.family, hi.family);
    EXPECT_TRUE(lo.family == Family::InPlane || lo.family == Family::OutOfPlane);
    EXPECT_TRUE(hi.family == Family::InPlane || hi.family == Family::OutOfPlane);
  }
  // Round 0.6 mm arc: rank 4 out of plane (1593.88 Hz) just below in plane
  // (1647.18 Hz), at places 6 and 7.
  EXPECT_EQ(find_doublet(arc_of(Shape::Round)).value(), (Doublet{6, 7}));
}

TEST(FindDoublet, SaysWhyThereIsNone) {
  Params straight;  // a straight wire has no in-plane or out-of-plane family
  Params beyond = arc_of(Shape::Round);
  beyond.cut_rank = 20;  // 12 modes ask for 32: no rank 20 in both families
  Params flat = arc_of(Shape::Round);
  flat.shape = Shape::Rectangle;
  flat.rect = {0.3, 1.2};  // stiff out of plane: other modes come between
  Params no_curve = arc_of(Shape::Round);
  no_curve.arc_radius_mm = 0;
  const struct {
    const char* what;
    Params p;
    std::string error;
  } cases[] = {
      {"straight", straight,
       "pas de mode EL4 dans les deux familles : augmenter le nombre de modes"},
      {"rank 20", beyond, "pas de mode EL20 dans les deux familles : augmenter le nombre de modes"},
      {"flat", flat, "les deux EL4 ne sont pas voisins : un autre mode s'intercale entre eux"},
      {"no curve", no_curve, "pas de modes calculés"},
  };
  for (const auto& c : cases) {
    const Result<Doublet> d = find_doublet(c.p);
    ASSERT_FALSE(d) << c.what;
    EXPECT_EQ(d.error(), c.error) << c.what;
  }
}

}  // namespace
}  // namespace vibrel
