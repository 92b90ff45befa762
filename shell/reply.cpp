#include "shell/reply.hpp"

#include <fmt/format.h>

#include <exception>

namespace vibrel::shell {

Reply::Reply(Sink sink) : channel_(std::make_shared<Channel>(std::move(sink))) {}

void Reply::json(std::string text) const { channel_->send({ReplyBody::Kind::Json, std::move(text)}); }
void Reply::bytes(std::string data) const { channel_->send({ReplyBody::Kind::Bytes, std::move(data)}); }
void Reply::reject(const Failure& failure) const { channel_->send({ReplyBody::Kind::Error, failure.text}); }

void Reply::answer(Result<std::string> json) const {
  if (json) {
    this->json(std::move(*json));
  } else {
    reject(json.reason());
  }
}

void Reply::answer(const Result<void>& done) const {
  if (done) {
    json("null");
  } else {
    reject(done.reason());
  }
}
bool Reply::answered() const { return channel_->done.load(); }

void Reply::Channel::send(ReplyBody body) {
  if (done.exchange(true)) return;
  sink(std::move(body));
}

Reply::Channel::~Channel() {
  // Every copy is gone and nobody answered: a body lost the reply on a path
  // that should not exist. The page's promise still has to settle.
  if (!done.load()) sink({ReplyBody::Kind::Error, "commande restée sans réponse"});
}

void run_guarded(const Reply& reply, std::string_view command, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    reply.reject({fmt::format("erreur interne dans {} : {}", command, e.what())});
  }
}

}  // namespace vibrel::shell
