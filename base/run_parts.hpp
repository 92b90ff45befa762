#pragma once
// How a computation made of independent parts lets its caller spread them
// over threads of the caller's own: the library itself starts none.
#include <cstddef>
#include <functional>

namespace vibrel {

using Part = std::function<void(std::size_t index)>;

// Runs part(0) .. part(count - 1), in any order and possibly several at
// once, and returns once every part has run; what a part throws is thrown
// again by the call.
using RunParts = std::function<void(std::size_t count, const Part& part)>;

// Runs the parts in turn on the calling thread.
void run_parts_in_turn(std::size_t count, const Part& part);

}  // namespace vibrel
