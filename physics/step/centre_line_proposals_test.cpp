#include "physics/step/centre_line_proposals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "physics/step/step_text_test_support.hpp"
#include "physics/step/straight_curve_test_support.hpp"

namespace vibrel {
namespace {

using step_test::straight;

struct Expected {
  std::vector<std::uint64_t> ids;
  bool reverse;
};

void expect_proposals(const std::vector<ImportedCurve>& curves, const std::vector<Expected>& want) {
  const auto got = propose_centre_lines(curves);
  ASSERT_TRUE(got) << got.error();
  ASSERT_EQ(got->size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ((*got)[i].ids, want[i].ids) << i;
    EXPECT_EQ((*got)[i].reverse, want[i].reverse) << i;
  }
}

TEST(CentreLineProposals, Cases) {
  const ImportedCurve corner{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 9};
  const ImportedCurve a = straight(1, {0, 0, 0}, 0, 30), b = straight(2, {30, 0, 0}, 0, 50);
  // No smooth curve: nothing to propose.
  expect_proposals({corner}, {});
  expect_proposals({a}, {{{1}, false}});
  // A then B: B alone, A reversed so that it starts at the junction, then the chain.
  expect_proposals({a, b}, {{{2}, false}, {{1}, true}, {{1, 2}, false}});
  // Meeting at 3 degrees: never chained, the longer alone.
  expect_proposals({a, straight(3, {30, 0, 0}, 3, 50)}, {{{3}, false}});
  // A corner curve is never a member, even when its ends continue others tangentially.
  expect_proposals({a, {{{30, 0, 0}, {40, 0, 0}, {40, 100, 0}}, 9}}, {{{1}, false}});
}

TEST(CentreLineProposals, EarlierCandidateWinsATie) {
  const ImportedCurve c = straight(1, {0, 0, 0}, 0, 30);
  const ImportedCurve d = straight(2, {30, 0, 0}, 1, 20), e = straight(3, {30, 0, 0}, -1, 20);
  EXPECT_EQ(*longest_chain({c, d, e}), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(*longest_chain({c, e, d}), (std::vector<std::uint64_t>{1, 3}));
}

TEST(CentreLineProposals, TangentWireFixture) {
  const auto wire = import_wire_curves(step_test::fixture("tangent_wire_ap214_mm.step"));
  ASSERT_TRUE(wire) << wire.error();
  expect_proposals(*wire, {{{31}, false}, {{23}, false}, {{16}, true}, {{16, 23, 31}, false}});
  // The same curves listed backwards still chain from the first seed.
  std::vector<ImportedCurve> backwards(wire->rbegin(), wire->rend());
  EXPECT_EQ(*longest_chain(backwards), (std::vector<std::uint64_t>{31, 23, 16}));
}

TEST(CentreLineProposals, ManySmoothCurvesAreRefused) {
  std::vector<ImportedCurve> curves;
  for (std::uint64_t i = 0; i < kProposalMaxSmoothCurves; ++i) {
    curves.push_back(straight(i + 1, {static_cast<double>(i), 0, 0}, 0, 1));  // one long chain
  }
  const auto most = longest_chain(curves);
  ASSERT_TRUE(most);
  EXPECT_EQ(most->size(), kProposalMaxSmoothCurves);
  curves.push_back(straight(1000, {0, 5, 0}, 90, 1));
  const auto refused = propose_centre_lines(curves);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "trop de courbes lisses pour proposer une ligne moyenne (257, au plus 256)");
}

}  // namespace
}  // namespace vibrel
