// Commands reach the application with their arguments decoded off the main
// thread: a body of tens of megabytes takes a noticeable part of a second to
// read, and the main loop draws the windows and answers every other call.

#include <system_error>
#include <utility>

#include "shell/host_request.hpp"
#include "shell/shell.hpp"
#include "shell/task_pool.hpp"

namespace vibrel::shell {

namespace {

// Two, so that a large body being decoded holds back the small ones behind it
// on one thread only.
constexpr std::size_t kDecodingThreads = 2;

TaskPool& decoding_threads() {
  static TaskPool pool = TaskPool::start(kDecodingThreads, "args");
  return pool;
}

}  // namespace

void serve_request(Shell& shell, const Application& app, Request&& request) {
  Reply reply = request.reply;
  auto decode = [&shell, &app, request = std::move(request)]() mutable {
    auto args = command_args(request.command, request.body, request.content_type);
    request.body_owner.reset();  // the bytes go before the arguments are handed on
    if (!args) return request.reply.reject({args.take_error().text});
    shell.post([&shell, &app, call = Invocation{std::move(request.command), std::move(*args),
                                                std::move(request.window), request.reply}]() mutable {
      serve_invocation(shell, app, std::move(call));
    });
  };
  try {
    decoding_threads().submit(std::move(decode));
  } catch (const std::system_error& e) {
    reply.reject({e.what()});  // no thread could be started for it
  }
}

}  // namespace vibrel::shell
