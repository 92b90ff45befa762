/*
 * Tests wav_bytes by reading header fields directly. It also writes the bytes to the test temp
 * directory and has external readers decode them: the python3 wave module and SoX's soxi, both run
 * through the shell. u32_at decodes the little-endian size fields, write_temp writes the files,
 * and run captures each tool's output and checks its exit status.
 */
#include "physics/model/sound/wav.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace vibrel {
namespace {

std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  // b[at + 3] is cast first because, promoted to int, a top byte of 128 or more shifted by 24
  // would not fit a signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::filesystem::path write_temp(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const auto path = std::filesystem::path(::testing::TempDir()) / name;
  // The stream is a temporary, so it is closed and flushed at the end of this statement, before
  // the path is handed to a reader.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Standard output of a shell command; the test fails if it does not exit with 0.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return out;
  }
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  // pclose gives the command's exit status, or -1 when it cannot be collected; anything but 0
  // fails the test.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

TEST(WavBytes, EmptySoundIsTheHeaderAlone) {
  const auto b = wav_bytes({});
  ASSERT_EQ(b.size(), 44u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // For an empty sound the RIFF size is 44 - 8 = 36.
  EXPECT_EQ(u32_at(b, 4), 36u);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(u32_at(b, 40), 0u);
}

// Python's own WAV reader decodes the header and the clamped, rounded frames.
TEST(WavBytes, PythonReadsClampedRoundedFrames) {
  // Eight samples make 44 + 8 × 2 = 60 bytes. 2 and -3 clamp to 32767 and -32767, and NaN becomes
  // 0.
  const std::vector<float> samples{0, 0.5f, -0.5f, 1, -1, 2, -3, std::nanf("")};
  const auto b = wav_bytes(samples);
  ASSERT_EQ(b.size(), 60u);
  const auto path = write_temp(b, "frames.wav");
  const std::string script =
      "import sys, wave, struct\n"
      "w = wave.open(sys.argv[1])\n"
      "n = w.getnframes()\n"
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), n)\n"
      "print(*struct.unpack('<%dh' % n, w.readframes(n)))\n";
  // The first expected line is channels, bytes per sample, frame rate and frame count. The script
  // holds no double quotes, so the shell passes it whole.
  EXPECT_EQ(run("python3 -c \"" + script + "\" " + path.string()),
            "1 2 48000 8\n0 16384 -16384 32767 -32767 32767 -32767 0\n");
}

TEST(WavBytes, SoxReadsALongSound) {
  // 120000 samples are 2.5 s at 48000 Hz, giving 240000 data bytes and a RIFF size of 240036.
  std::vector<float> samples(120000);
  for (std::size_t k = 0; k < samples.size(); ++k)
    samples[k] = static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * 440 * k / 48000.0));
  const auto b = wav_bytes(samples);
  ASSERT_EQ(b.size(), 240044u);
  EXPECT_EQ(u32_at(b, 4), 240036u);
  EXPECT_EQ(u32_at(b, 40), 240000u);
  const auto path = write_temp(b, "long.wav").string();
  EXPECT_EQ(run("soxi -r " + path), "48000\n");
  EXPECT_EQ(run("soxi -b " + path), "16\n");
  EXPECT_EQ(run("soxi -c " + path), "1\n");
  EXPECT_EQ(run("soxi -s " + path), "120000\n");
  EXPECT_EQ(run("soxi -e " + path), "Signed Integer PCM\n");
}

}  // namespace
}  // namespace vibrel
