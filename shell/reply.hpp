#pragma once
// One answer to one command from the page. A reply is answered exactly once:
// the first answer wins, later ones are dropped, and a reply dropped without
// any answer rejects the call so that the page never waits forever.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vibrel::shell {

struct ReplyBody {
  enum class Kind { Json, Bytes, Error };
  Kind kind;
  std::string data;  // JSON text, raw bytes or the error text
};

class Reply {
 public:
  // The sink may be called from any thread; the host moves the answer to its
  // own thread.
  using Sink = std::function<void(ReplyBody)>;

  explicit Reply(Sink sink);

  void json(std::string text) const;
  void bytes(std::string data) const;
  // The call rejected: the page's promise fails with the failure's text.
  void reject(const Failure& failure) const;
  // A command's outcome: the value's JSON text, or its failure rejecting
  // the call.
  void answer(Result<std::string> json) const;
  // Null once done, or the failure rejecting the call.
  void answer(const Result<void>& done) const;
  bool answered() const;

  // Set by the host once the caller has gone away (the page closed the
  // connection): long computations for this reply may stop. Shared, so a
  // host can keep it without keeping the reply itself alive.
  const std::shared_ptr<std::atomic<bool>>& caller_gone() const { return caller_gone_; }

 private:
  struct Channel {
    explicit Channel(Sink s) : sink(std::move(s)) {}
    ~Channel();
    void send(ReplyBody body);
    Sink sink;
    std::atomic<bool> done{false};
  };
  std::shared_ptr<Channel> channel_;
  std::shared_ptr<std::atomic<bool>> caller_gone_ = std::make_shared<std::atomic<bool>>(false);
};

// Runs the body of `command`, which answers `reply`. An exception escaping it
// is an internal fault: the call is still rejected, with one text naming the
// command, so that the page never waits for it. Exceptions do not cross
// threads, so every thread that runs a body enters it through here.
void run_guarded(const Reply& reply, std::string_view command, const std::function<void()>& body);

}  // namespace vibrel::shell
