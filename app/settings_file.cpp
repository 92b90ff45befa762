#include "app/settings_file.hpp"

#include <glib.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "app/params_arg.hpp"
#include "app/regular_file.hpp"
#include "base/json_writer.hpp"
#include "config/version.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {

namespace {

constexpr std::string_view kDocument = "vibrel-sim : réglages";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The reader's messages quote the token where they stopped, which a broken
// file can make as long as the file itself.
constexpr std::size_t kMaxReasonBytes = 200;

std::string settings_file_too_large(std::uintmax_t size) {
  return fmt::format("fichier trop grand ({} octets, au plus {})", size, kMaxSettingsFileBytes);
}

// The reader's message, cut to kMaxReasonBytes, and the place where it
// stopped: "what went wrong at line L column C".
std::string reason_at(std::string reason, std::string_view place) {
  if (reason.size() > kMaxReasonBytes) {
    std::size_t cut = kMaxReasonBytes;
    while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    reason.resize(cut);
    reason += "…";
  }
  return fmt::format("{} at {}", reason, place);
}

// The reason of a syntax error, whose own text puts the place first.
std::string parse_reason(const nlohmann::json::parse_error& e) {
  std::string_view what = e.what();
  const std::string_view head = "parse error at ";
  auto at = what.find(head);
  auto colon = what.find(": ", at == std::string_view::npos ? 0 : at);
  if (at == std::string_view::npos || colon == std::string_view::npos) return std::string(what);
  std::string place(what.substr(at + head.size(), colon - at - head.size()));  // "line L, column C"
  if (auto comma = place.find(','); comma != std::string::npos) place.erase(comma, 1);
  return reason_at(std::string(what.substr(colon + 2)), place);
}

// The reason of a number too large for a double, which the reader gives
// without a place: the place is counted in the text as the reader counts it.
std::string overflow_reason(const nlohmann::json::exception& e, std::string_view text, std::size_t stopped_at) {
  std::string_view what = e.what();
  if (auto id_end = what.find("] "); id_end != std::string_view::npos) what.remove_prefix(id_end + 2);
  const std::string_view before = text.substr(0, std::min(stopped_at, text.size()));
  const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  const auto lines = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  return reason_at(std::string(what), fmt::format("line {} column {}", lines + 1, before.size() - line_start));
}

// The reader that builds the value of `text` without throwing, keeping why
// it stopped. The reader reports a syntax error or a number too large for a
// double.
class ValueReader : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  ValueReader(nlohmann::json& value, std::string_view text) : json_sax_dom_parser(value, false), text_(text) {}
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    if constexpr (std::is_same_v<Exception, nlohmann::json::parse_error>) {
      reason = parse_reason(e);
    } else {
      reason = overflow_reason(e, text_, position);
    }
    return json_sax_dom_parser::parse_error(position, token, e);
  }
  std::string reason;  // once the text was found not to be JSON

 private:
  std::string_view text_;
};

}  // namespace

std::string settings_file_text(const Params& p) {
  JsonWriter w(JsonLayout::Pretty);
  w.begin_object().key("document").string(kDocument);
  w.key("software").string(program_software).key("params");
  write_params(w, p);
  w.end_object();
  return w.take();
}

Result<Params> read_settings_file(const std::filesystem::path& path) {
  const Result<std::string> file = read_chosen_file(path, kMaxSettingsFileBytes, settings_file_too_large);
  if (!file) return file.reason();
  const std::string name = shown_file_name(path);
  const auto fail = [&](const std::string& text) { return Failure{fmt::format("{} : {}", name, text)}; };
  if (!g_utf8_validate_len(file->data(), file->size(), nullptr)) {
    return fail("stream did not contain valid UTF-8");
  }
  // The reader skips a byte-order mark without a word; a settings file never
  // has one, so a file that does was not written as one.
  if (std::string_view(*file).starts_with(kByteOrderMark)) {
    return fail("pas du JSON (unexpected byte order mark at line 1 column 1)");
  }
  nlohmann::json value;
  ValueReader reader(value, *file);
  if (!nlohmann::json::sax_parse(*file, &reader)) return fail(fmt::format("pas du JSON ({})", reader.reason));
  if (!value.is_object() || !value.contains("params")) return fail("pas de réglages vibrel-sim dans ce fichier");
  Result<Params> params = decode_params_arg(value["params"]);
  if (!params) return fail(fmt::format("réglages illisibles ({})", params.error()));
  return params;
}

}  // namespace vibrel
