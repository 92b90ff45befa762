#pragma once
// One answer to one command from the page. A reply is answered exactly once:
// the first answer wins, later ones are dropped, and a reply dropped without
// any answer rejects the call so that the page never waits forever.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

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
  void fail(std::string message) const;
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

}  // namespace vibrel::shell
