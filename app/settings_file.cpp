#include "app/settings_file.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "app/json_writer.hpp"
#include "app/params_arg.hpp"
#include "config/app_config.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {

namespace {

constexpr std::string_view kDocument = "vibrel-sim : réglages";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The reader's messages quote the token where they stopped, which a broken
// file can make as long as the file itself.
constexpr std::size_t kMaxReasonBytes = 200;

// The last component of the path as text, bytes that are not UTF-8 replaced.
std::string display_name(const std::filesystem::path& path) {
  std::unique_ptr<gchar, decltype(&g_free)> valid(g_utf8_make_valid(path.filename().c_str(), -1), &g_free);
  return valid.get();
}

// The whole file, refused when it is larger than the limit, before it is
// read whole when the system knows its size.
Result<std::string> read_limited(const std::filesystem::path& path) {
  const auto too_large = [](std::uintmax_t size) {
    return Failure{fmt::format("fichier trop grand ({} octets, au plus {})", size, kMaxSettingsFileBytes)};
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure{std::strerror(errno)};
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kMaxSettingsFileBytes) {
    ::close(fd);
    return too_large(static_cast<std::uintmax_t>(st.st_size));
  }
  std::string text;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return Failure{std::strerror(error)};
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > kMaxSettingsFileBytes) {
      ::close(fd);
      return too_large(text.size());
    }
  }
  ::close(fd);
  return text;
}

// "what went wrong at line L column C" from the reader's exception, whose own
// text puts the place first.
std::string parse_reason(const nlohmann::json::parse_error& e) {
  std::string_view what = e.what();
  const std::string_view head = "parse error at ";
  auto at = what.find(head);
  auto colon = what.find(": ", at == std::string_view::npos ? 0 : at);
  if (at == std::string_view::npos || colon == std::string_view::npos) return std::string(what);
  std::string place(what.substr(at + head.size(), colon - at - head.size()));  // "line L, column C"
  if (auto comma = place.find(','); comma != std::string::npos) place.erase(comma, 1);
  std::string reason(what.substr(colon + 2));
  if (reason.size() > kMaxReasonBytes) {
    std::size_t cut = kMaxReasonBytes;
    while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    reason.resize(cut);
    reason += "…";
  }
  return fmt::format("{} at {}", reason, place);
}

}  // namespace

std::string settings_file_text(const Params& p) {
  std::string out = "{\n  \"document\": ";
  out += JsonWriter().string(kDocument).text();
  out += ",\n  \"software\": ";
  out += JsonWriter().string("vibrel-app " + build_app_config().version).text();
  out += ",\n  \"params\": ";
  append_params_json(out, p, JsonLayout::Pretty, 1);
  out += "\n}";
  return out;
}

Result<Params> read_settings_file(const std::filesystem::path& path) {
  const std::string name = display_name(path);
  const auto fail = [&](const std::string& text) { return Failure{fmt::format("{} : {}", name, text)}; };

  const Result<std::string> file = read_limited(path);
  if (!file) return fail(file.error());
  if (!g_utf8_validate_len(file->data(), file->size(), nullptr)) {
    return fail("stream did not contain valid UTF-8");
  }
  // The reader skips a byte-order mark without a word; a settings file never
  // has one, so a file that does was not written as one.
  if (std::string_view(*file).starts_with(kByteOrderMark)) {
    return fail("pas du JSON (unexpected byte order mark at line 1 column 1)");
  }
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(*file);
  } catch (const nlohmann::json::parse_error& e) {
    return fail(fmt::format("pas du JSON ({})", parse_reason(e)));
  }
  if (!value.is_object() || !value.contains("params")) return fail("pas de réglages vibrel-sim dans ce fichier");
  Result<Params> params = decode_params_arg(value["params"]);
  if (!params) return fail(fmt::format("réglages illisibles ({})", params.error()));
  return params;
}

}  // namespace vibrel
