#include "shell/reply.hpp"

namespace vibrel::shell {

Reply::Reply(Sink sink) : channel_(std::make_shared<Channel>(std::move(sink))) {}

void Reply::json(std::string text) const { channel_->send({ReplyBody::Kind::Json, std::move(text)}); }
void Reply::bytes(std::string data) const { channel_->send({ReplyBody::Kind::Bytes, std::move(data)}); }
void Reply::fail(std::string message) const { channel_->send({ReplyBody::Kind::Error, std::move(message)}); }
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

}  // namespace vibrel::shell
