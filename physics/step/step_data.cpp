#include "physics/step/step_data.hpp"

#include <bit>
#include <utility>

namespace vibrel {
namespace {

// A table of at least twice as many slots as instances, a power of two so
// that the mixed hash is reduced by a mask; probing is linear.
std::size_t slot_count(std::size_t instances) { return std::bit_ceil(2 * instances + 2); }

}  // namespace

StepData::StepData(StepStores stores)
    : chars_(std::move(stores.chars)), values_(std::move(stores.values)) {
  for (StepValue& v : values_) v.anchor(chars_.data(), values_.data());
  parts_.reserve(stores.parts.size());
  for (StepValue& part : stores.parts) {
    part.anchor(chars_.data(), values_.data());
    parts_.push_back(StepPart{part.text(), part.items()});
  }

  // A number met again replaces the earlier instance wholly, in its place.
  instances_.reserve(stores.instances.size());
  slots_.assign(slot_count(stores.instances.size()), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const StepStores::Instance& raw : stores.instances) {
    const StepEntity parts(parts_.data() + raw.first_part, raw.part_count);
    std::size_t s = InstanceNumberHash{}(raw.number) & mask;
    while (slots_[s].instance != 0 && slots_[s].number != raw.number) s = (s + 1) & mask;
    if (slots_[s].instance != 0) {
      instances_[slots_[s].instance - 1].parts = parts;
    } else {
      instances_.push_back(StepInstance{raw.number, parts});
      slots_[s] = Slot{raw.number, instances_.size()};
    }
  }
}

const StepEntity* StepData::find(std::uint64_t n) const {
  if (slots_.empty()) return nullptr;  // moved from
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = InstanceNumberHash{}(n) & mask; slots_[s].instance != 0; s = (s + 1) & mask) {
    if (slots_[s].number == n) return &instances_[slots_[s].instance - 1].parts;
  }
  return nullptr;
}

}  // namespace vibrel
