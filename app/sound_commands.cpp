// `samples` and `save_wav`: the strike sound synthesised again from what the
// last analysis kept, as raw float bytes for the page or as a WAV file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/commands.hpp"
#include "physics/model/synth.hpp"
#include "physics/model/wav.hpp"

namespace vibrel {

namespace {

// Whole hertz, an exact half to the even neighbour; 0 for a missing partial.
long long whole_hz(const std::vector<Partial>& partials, std::size_t i) {
  if (i >= partials.size() || !std::isfinite(partials[i].freq)) return 0;
  return std::llround(std::nearbyint(partials[i].freq));
}

// Writes beside the target and renames over it, so that a failed write never
// leaves a truncated file under the target's name. Returns the error text.
std::optional<std::string> write_replacing(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
  std::string hidden(1, '.');
  hidden.append(target.filename().string()).append(".XXXXXX");
  std::string temp = (target.parent_path() / hidden).string();
  int fd = mkstemp(temp.data());
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string error = std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);
      ::unlink(temp.c_str());
      return error;
    }
    done += static_cast<std::size_t>(n);
  }
  fchmod(fd, 0644);
  if (::close(fd) != 0 || std::rename(temp.c_str(), target.c_str()) != 0) {
    std::string error = std::strerror(errno);
    ::unlink(temp.c_str());
    return error;
  }
  return std::nullopt;
}

struct KeptSound {
  std::vector<Partial> partials;
  double sound_seconds;
  Filters filters;
};

// The sound the last update kept, copied out so that synthesis and file
// writing happen without the cache's lock.
KeptSound kept_sound(App& app) {
  std::lock_guard lock(app.sound_mutex);
  const SoundCache& cache = app.sound_cache;
  return {cache.partials, cache.sound_seconds, cache.filters};
}

}  // namespace

std::string wav_file_name(const std::vector<Partial>& partials) {
  return fmt::format("vibrel-{}Hz-{}Hz.wav", whole_hz(partials, 0), whole_hz(partials, 1));
}

void samples(CommandContext& context, shell::Invocation& call) {
  const KeptSound sound = kept_sound(*context.app);
  const std::vector<float> samples = synth_strike(sound.partials, sound.sound_seconds, sound.filters);
  std::string bytes(samples.size() * sizeof(float), '\0');
  for (std::size_t i = 0; i < samples.size(); ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, &samples[i], sizeof bits);
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);  // little-endian
  }
  call.reply.bytes(std::move(bytes));
}

void save_wav(CommandContext& context, shell::Invocation& call) {
  const KeptSound sound = kept_sound(*context.app);
  const std::string name = wav_file_name(sound.partials);
  const std::vector<float> samples = synth_strike(sound.partials, sound.sound_seconds, sound.filters);
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::current_path(ec);
  if (auto error = write_replacing(ec ? std::filesystem::path(name) : folder / name, wav_bytes(samples))) {
    call.reply.json(JsonWriter().string("échec : " + *error).take());
    return;
  }
  call.reply.json(JsonWriter().string(ec ? name : (folder / name).string()).take());
}

}  // namespace vibrel
