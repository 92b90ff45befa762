/*
 * Turns float samples into the bytes of a WAV file: a 44-byte RIFF header followed by one 16-bit
 * little-endian mono frame per sample. The output vector is sized once, and put_u16, put_u32 and
 * put_tag then write fields at fixed offsets into it. pcm16 converts each sample on the way in.
 * There is no state between calls.
 */
#include "physics/model/sound/wav.hpp"

#include <algorithm>
#include <cmath>

#include "physics/model/sound/sound_rate.hpp"

namespace vibrel {
namespace {

constexpr std::uint16_t kBytesPerFrame = 2;  // one channel of 16 bits
// 12 bytes of RIFF header, 24 of the format chunk and 8 of the data chunk's header: 12 + 24 + 8 =
// 44.
constexpr std::size_t kHeaderBytes = 44;

// Low byte first, so 0x1234 is written as 34 12.
void put_u16(std::uint8_t* at, std::uint16_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put_u32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The array-of-5 parameter takes only four-letter literals, and the terminating NUL is not copied.
void put_tag(std::uint8_t* at, const char (&tag)[5]) { std::copy_n(tag, 4, at); }

// In 32-bit arithmetic, as the player's float samples are.
std::int16_t pcm16(float s) {
  // NaN would pass through both clamps unchanged, so it is mapped to 0 before any conversion.
  if (std::isnan(s)) return 0;
  // For example, 0.5 gives 16383.5, which rounds away from zero to 16384.
  const float v = std::round(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
  return static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
}

}  // namespace

std::vector<std::uint8_t> wav_bytes(std::span<const float> samples) {
  std::vector<std::uint8_t> out(kHeaderBytes + kBytesPerFrame * samples.size());
  std::uint8_t* h = out.data();
  const auto data_size = static_cast<std::uint32_t>(kBytesPerFrame * samples.size());
  put_tag(h + 0, "RIFF");
  // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus the
  // data.
  put_u32(h + 4, data_size + 36);
  put_tag(h + 8, "WAVE");
  put_tag(h + 12, "fmt ");
  put_u32(h + 16, 16);  // size of the format chunk
  put_u16(h + 20, 1);   // integer PCM
  put_u16(h + 22, 1);   // mono
  put_u32(h + 24, static_cast<std::uint32_t>(kSoundRate));
  // Byte rate is the frame rate times 2 bytes per mono frame.
  put_u32(h + 28, static_cast<std::uint32_t>(kSoundRate) * kBytesPerFrame);
  put_u16(h + 32, kBytesPerFrame);
  put_u16(h + 34, 16);  // bits per sample
  put_tag(h + 36, "data");
  put_u32(h + 40, data_size);
  std::uint8_t* d = h + kHeaderBytes;
  for (const float s : samples) {
    // The uint16 cast keeps the two's-complement bits, so -32767 (0x8001) is written as 01 80.
    put_u16(d, static_cast<std::uint16_t>(pcm16(s)));
    d += kBytesPerFrame;
  }
  return out;
}

}  // namespace vibrel
