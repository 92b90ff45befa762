/*
 * Drives the samples and save_wav commands through a test host. It checks the WAV file names, that
 * the float sample bytes match the 16-bit WAV body, and that failed or refused writes leave the
 * folder as it was. save_wav writes into the current folder, so the writing tests run inside
 * InTempFolder, which makes a per-process folder current for the length of the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/commands.hpp"
#include "app/host_test_support.hpp"
#include "app/ordinary_user_test_support.hpp"

namespace vibrel {
namespace {

namespace fs = std::filesystem;
using testing::TestHost;

// Runs the body in a fresh current folder, restored afterwards.
struct InTempFolder {
  fs::path previous = fs::current_path();
  // The process id in the name keeps separate test processes out of each other's folder.
  fs::path folder = fs::temp_directory_path() / ("vibrel-wav-" + std::to_string(::getpid()));
  InTempFolder() {
    fs::create_directories(folder);
    fs::current_path(folder);
  }
  // The previous folder is restored before the removal, so the folder being deleted is never the
  // current one.
  ~InTempFolder() {
    fs::current_path(previous);
    fs::remove_all(folder);
  }
};

TEST(SoundCommands, WavNamesRoundToWholeHertzHalvesToEven) {
  struct Case {
    std::vector<Partial> partials;
    const char* name;
  };
  // 1791.6 rounds to 1792. 440.5 and 441.5 are exact halves, so they go to the even 440 and 442. A
  // missing second partial, or no partials at all, gives 0.
  const Case cases[] = {
      {{{1788.4, 1, 1}, {1791.6, 1, 1}}, "vibrel-1788Hz-1792Hz.wav"},
      {{{440, 1, 1}}, "vibrel-440Hz-0Hz.wav"},
      {{{440.5, 1, 1}, {441.5, 1, 1}}, "vibrel-440Hz-442Hz.wav"},
      {{}, "vibrel-0Hz-0Hz.wav"},
  };
  for (const auto& c : cases) EXPECT_EQ(wav_file_name(c.partials), c.name);
}

TEST(SoundCommands, BeforeAnyUpdateSamplesAreEmptyAndTheWavIsAHeader) {
  TestHost host;
  auto bytes = host.call("samples");
  ASSERT_EQ(bytes.body.kind, shell::ReplyBody::Kind::Bytes);
  // Before any update no partials are kept, so the name reads 0 Hz twice and the WAV holds only
  // its 44-byte header.
  EXPECT_EQ(bytes.body.data.size(), 0u);
  InTempFolder temp;
  auto saved = host.call("save_wav");
  EXPECT_EQ(nlohmann::json::parse(saved.body.data), (temp.folder / "vibrel-0Hz-0Hz.wav").string());
  EXPECT_EQ(fs::file_size(temp.folder / "vibrel-0Hz-0Hz.wav"), 44u);
}

TEST(SoundCommands, SamplesAndWavCarryTheSameSound) {
  TestHost host;
  {
    std::lock_guard lock(host.app->sound_mutex);
    host.app->sound_cache.partials = {{440, 1, 0.5}, {660.5, 0.5, 0.3}};
    host.app->sound_cache.sound_seconds = 2.5;
  }
  auto bytes = host.call("samples");
  // 120000 samples over 2.5 s is 48000 per second, at 4 bytes each for the floats and 2 bytes each
  // (240000 in all) in the WAV.
  ASSERT_EQ(bytes.body.data.size(), 4u * 120000u);
  InTempFolder temp;
  auto saved = host.call("save_wav");
  const fs::path file = temp.folder / "vibrel-440Hz-660Hz.wav";
  EXPECT_EQ(nlohmann::json::parse(saved.body.data), file.string());
  ASSERT_EQ(fs::file_size(file), 44u + 240000u);
  std::ifstream in(file, std::ios::binary);
  std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t i : {0u, 1000u, 119999u}) {
    float f;
    std::memcpy(&f, bytes.body.data.data() + 4 * i, 4);
    std::int16_t pcm;
    std::memcpy(&pcm, wav.data() + 44 + 2 * i, 2);
    // Each WAV sample is the float scaled by 32767 and rounded, so it lies within half a step of f
    // × 32767; the 0.51 leaves room for that rounding.
    EXPECT_NEAR(pcm, f * 32767.0, 0.51) << i;
  }
  // Written again over the first file, and no temporary file is left.
  host.call("save_wav");
  // The single entry is the WAV itself, rewritten in place.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.folder), fs::directory_iterator()), 1);
}

// Settings that drive the decay times to 0 (a loss factor of 1e308) or
// leave none (a wire so long that its modes fall to 0 Hz): the sound the
// page plays and its spectrum and waveform hold numbers only.
TEST(SoundCommands, TheSoundIsFiniteWhateverTheSettings) {
  const nlohmann::json cases[] = {
      {{"eta_material", 1e308}},
      {{"eta_heel", {1e308, 1e308}}},
      {{"length_mm", 1e300}},
      {{"form", "Arc"}, {"material", 7}, {"custom", {{"e", 2e11}, {"rho", 1e-300}, {"nu", 0.3}, {"alpha", 1e-5},
                                                      {"c", 500}, {"k", 50}, {"eta", 1e-4}}}},
  };
  for (const auto& params : cases) {
    TestHost host;
    // A full update fills the sound cache from these extreme settings before samples reads it.
    const auto reply = host.update_reply(params);
    ASSERT_TRUE(reply["sound"].is_object()) << params;
    for (const char* key : {"spectrum", "wave"}) {
      for (const auto& point : reply["sound"][key]) {
        ASSERT_TRUE(point[0].is_number() && point[1].is_number()) << params << " " << key;
      }
    }
    const auto bytes = host.call("samples");
    // The count matches the 2.5 s sound above, so these settings don't change the length.
    ASSERT_EQ(bytes.body.data.size(), 4u * 120000u) << params;
    for (std::size_t i = 0; i < 120000; ++i) {
      float f;
      std::memcpy(&f, bytes.body.data.data() + 4 * i, 4);
      ASSERT_TRUE(std::isfinite(f)) << params << " sample " << i;
    }
  }
}

TEST(SoundCommands, FailedWriteGivesAFailureTextAndLeavesNothingBehind) {
  TestHost host;
  InTempFolder temp;
  // The target's name is taken by a folder: the file cannot replace it.
  fs::create_directories(temp.folder / "vibrel-0Hz-0Hz.wav" / "keep");
  auto saved = host.call("save_wav");
  EXPECT_TRUE(nlohmann::json::parse(saved.body.data).get<std::string>().starts_with("échec : "));
  // The single entry is the folder that holds the name, so the failed write left no temporary
  // file.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.folder), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::exists(temp.folder / "vibrel-0Hz-0Hz.wav" / "keep"));
}

// An ordinary user's save over a sound it may not write: refused and kept.
TEST(SoundCommands, AFileTheUserMayNotWriteIsRefusedAndKept) {
  TestHost host;
  InTempFolder temp;
  testing::give_to_ordinary_user(temp.folder);
  const fs::path file = temp.folder / "vibrel-0Hz-0Hz.wav";
  std::ofstream(file) << "ancien";
  testing::give_to_ordinary_user(file);
  // Mode 0444 makes the file read-only for every user, its owner included.
  fs::permissions(file, fs::perms(0444));
  std::string reply;
  {
    // The call runs as the ordinary user only inside this block.
    testing::AsOrdinaryUser as_user;
    reply = nlohmann::json::parse(host.call("save_wav").body.data).get<std::string>();
  }
  EXPECT_EQ(reply, "échec : Permission denied");
  // Six bytes is the length of the old text, so it was kept.
  EXPECT_EQ(fs::file_size(file), 6u);
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.folder), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vibrel
