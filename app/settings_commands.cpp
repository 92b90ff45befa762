// `save_params` and `open_params`: the settings to and from a file the user
// chooses.

#include <fmt/format.h>

#include "app/ask_file.hpp"
#include "app/commands.hpp"
#include "app/settings_file.hpp"
#include "app/write_replacing.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {

// The arguments are decoded and checked before any dialog, so a bad request is rejected without
// showing one. A cancelled dialog answers an empty text, a failed write answers its message as a
// normal reply, and a successful write answers the path.
void save_params(CommandContext& context, shell::Invocation& call) {
  shell::Args args(call);
  const Params params = decode_params(args);
  const std::string stamp = args.text("stamp");
  if (args.failed()) return call.reply.reject(args.failure());
  shell::FileDialog dialog{shell::FileDialog::Kind::Save, "Enregistrer les réglages",
                           shell::FileFilter{"Réglages vibrel-sim", {"json"}},
                           fmt::format("vibrel-reglages-{}.json", stamp), std::nullopt};
  auto path = ask_file(context.shell, *context.app, std::move(dialog));
  if (!path) return answer_text(call.reply, std::string());
  const std::string text = settings_file_text(params);
  // The settings text is handed over as a byte view; write_replacing reports failure as a Result
  // instead of throwing.
  if (Result<void> written = write_replacing(*path, std::as_bytes(std::span(text))); !written) {
    return answer_text(call.reply, written.take_error());
  }
  answer_text(call.reply, path->string());
}

// A cancelled dialog answers JSON null, and a file that does not read as settings rejects the call
// with the reason. Otherwise the reply is the record as compact JSON.
void open_params(CommandContext& context, shell::Invocation& call) {
  shell::FileDialog dialog{shell::FileDialog::Kind::Open, "Ouvrir des réglages",
                           shell::FileFilter{"Réglages ou rapport vibrel-sim", {"json"}}, "", std::nullopt};
  auto path = ask_file(context.shell, *context.app, std::move(dialog));
  if (!path) return call.reply.json("null");
  const Result<Params> opened = read_settings_file(*path);
  if (!opened) return call.reply.reject(opened.reason());
  call.reply.json(params_compact_text(*opened));
}

}  // namespace vibrel
