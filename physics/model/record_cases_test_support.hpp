#pragma once
// Cases shared by the tests of the model's records: keys that must follow
// exactly the inputs they stand for, records that must be refused, and the
// curved wire that the tuning tests start from.
#include "physics/model/milling/solve_tally.hpp"
#include "physics/model/params.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace vibrel {

using ParamsChange = std::function<void(Params&)>;

// Every change in `same` keeps key(base), every change in `other` alters it.
template <class Key>
void expect_key_follows(const Key& key, const Params& base, std::span<const ParamsChange> same,
                        std::span<const ParamsChange> other) {
  const auto k0 = key(base);
  for (const auto& change : same) {
    Params p = base;
    change(p);
    EXPECT_EQ(key(p), k0);
  }
  for (const auto& change : other) {
    Params p = base;
    change(p);
    EXPECT_NE(key(p), k0);
  }
}

// A record that is refused with `error` after `solves` finite-element solves.
struct Refusal {
  const char* what;
  Params p;
  std::string error;
  std::size_t solves;
};

// run(params, tally) gives a Result; every case must be refused as it says.
template <class Run>
void expect_refusals(std::span<const Refusal> cases, const Run& run) {
  for (const Refusal& c : cases) {
    SolveTally tally;
    const auto result = run(c.p, &tally);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
    EXPECT_EQ(tally.solves, c.solves) << c.what;
  }
}

// The default wire bent into the default arc, with the given section.
inline Params arc_of(Shape shape) {
  Params p;
  p.form = Form::Arc;
  p.shape = shape;
  return p;
}

}  // namespace vibrel
