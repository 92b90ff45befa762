#include "shell/task_pool.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace vibrel::shell {

struct TaskPool::Queue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> tasks;

  [[noreturn]] void serve() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return !tasks.empty(); });
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task();
    }
  }
};

namespace {

void name_this_thread(const std::string& name) {
  // The kernel keeps 15 characters of a thread's name.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace

TaskPool TaskPool::start(std::size_t threads, const std::string& name, int nice) {
  // Deliberately leaked: tasks may still run while the process exits.
  auto* queue = new Queue;
  for (std::size_t i = 0; i < threads; ++i) {
    std::thread([queue, nice, thread_name = name + "-" + std::to_string(i)] {
      name_this_thread(thread_name);
      // On Linux a thread's nice level is its own; a refusal leaves it as it is.
      if (nice != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
      queue->serve();
    }).detach();
  }
  return TaskPool(queue, threads);
}

void TaskPool::submit(std::function<void()> task) {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->tasks.push_back(std::move(task));
  }
  queue_->ready.notify_one();
}

Result<void> run_detached(const std::string& name, std::function<void()> task) {
  try {
    std::thread([name, task = std::move(task)] {
      name_this_thread(name);
      task();
    }).detach();
  } catch (const std::system_error& e) {
    return Failure{e.what()};
  }
  return {};
}

}  // namespace vibrel::shell
