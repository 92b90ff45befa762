#pragma once
// The parts of one reply spread over the task threads that are idle.

#include "base/run_parts.hpp"
#include "shell/task_pool.hpp"

namespace vibrel {

// Runs the parts on the calling thread, helped by as many of the pool's other
// threads as take up the offer while parts remain. The caller never waits for
// a part that nobody has started: when every other thread is busy (other
// pages' updates), it runs them all itself.
RunParts pool_parts(shell::TaskPool pool);

}  // namespace vibrel
