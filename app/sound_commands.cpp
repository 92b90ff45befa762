// `samples` and `save_wav`: the strike sound synthesised again from what the
// last analysis kept, as raw float bytes for the page or as a WAV file.

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/commands.hpp"
#include "app/write_replacing.hpp"
#include "physics/model/sound/synth.hpp"
#include "physics/model/sound/wav.hpp"

namespace vibrel {

namespace {

// Whole hertz, an exact half to the even neighbour; 0 for a missing partial.
long long whole_hz(const std::vector<Partial>& partials, std::size_t i) {
  if (i >= partials.size() || !std::isfinite(partials[i].freq)) return 0;
  return std::llround(std::nearbyint(partials[i].freq));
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
  const std::vector<std::uint8_t> wav = wav_bytes(samples);
  const std::filesystem::path path = ec ? std::filesystem::path(name) : folder / name;
  if (Result<void> written = write_replacing(path, std::as_bytes(std::span(wav))); !written) {
    return answer_text(call.reply, written.take_error());
  }
  answer_text(call.reply, ec ? name : (folder / name).string());
}

}  // namespace vibrel
