/*
 * Tests `write_replacing` as an ordinary user. The table test builds each kind of target in its
 * own numbered subfolder, writes `kNew` under a umask of 027, then checks the reply, the bytes,
 * the mode, the owner and group, that any link still names the same path, and that no dot-named
 * entry is left. Two more tests show that a write stopped part way leaves the old file whole, with
 * or without a writable folder, and that an in-place write to a shorter size cuts the old end.
 */
#include "app/write_replacing.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ordinary_user_test_support.hpp"
#include "app/regular_file.hpp"
#include "app/temp_folder_test_support.hpp"

namespace vibrel {
namespace {

namespace fs = std::filesystem;
using testing::AsOrdinaryUser;
using testing::give_to_ordinary_user;
using testing::kOtherUid;
using testing::ordinary_user;
using testing::read_file;
using testing::running_as_root;
using testing::TempFolder;

// `kNew` is longer than `kOld`, so a write in place grows the file and covers all of its old
// bytes.
constexpr const char* kOld = "ancien contenu";
constexpr const char* kNew = "nouveau contenu, plus long que l'ancien";
// New files get 0666 less this.
constexpr mode_t kUmask = 027;

// A file of the ordinary user's, unless another owner or group is given.
void make_file(const fs::path& path, mode_t mode, std::optional<uid_t> owner = std::nullopt,
               std::optional<gid_t> group = std::nullopt) {
  // The group goes first; the owner is then changed with a gid of -1, which leaves that group as
  // it is.
  testing::write_file(path, kOld);
  give_to_ordinary_user(path, group);
  if (owner) {
    ASSERT_EQ(::chown(path.c_str(), *owner, static_cast<gid_t>(-1)), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

void make_folder(const fs::path& path) {
  fs::create_directories(path);
  give_to_ordinary_user(path);
}

void make_link(const fs::path& link, const fs::path& to) {
  fs::create_symlink(to, link);
  give_to_ordinary_user(link);
}

// A reply is compared with `written.error()` word for word. The mode is compared with the file's
// permission bits only (`st_mode & 07777`).
struct Expect {
  std::string reply;            // the message, or empty when the write succeeds
  fs::path file;                // the file then checked, from the case's folder
  // When none, the path must not exist even as a dangling link, since `symlink_status` does not
  // follow links.
  std::optional<std::string> bytes;  // none: the file must not exist
  mode_t mode = 0;
  std::optional<uid_t> owner = std::nullopt;  // the ordinary user's when not given
  std::optional<gid_t> group = std::nullopt;  // the ordinary user's when not given
};

// A case that needs another user runs only as root. A case that needs a shared group runs only
// when the ordinary user has a second group; otherwise it is skipped with a printed note.
struct Case {
  const char* what;
  // Makes the fixture in the case's folder and returns the path written to.
  std::function<fs::path(const fs::path&)> setup;
  Expect expect;
  // A symbolic link that must still be one, naming the same path.
  std::optional<std::pair<fs::path, fs::path>> link = std::nullopt;
  bool needs_other_user = false;
  bool needs_shared_group = false;
};

// Hidden files are named ".{name}.{random}", so any dot-named entry left here, even in a subfolder
// such as "ailleurs", is a hidden file that was never removed.
std::vector<std::string> hidden_files(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path().string());
  }
  return found;
}

// Every file the program writes goes through `write_replacing`: what it makes
// of each kind of target, written by an ordinary user with a umask of 027.
TEST(WriteReplacing, EachKindOfTargetAsAnOrdinaryUser) {
  TempFolder temp{"write"};
  give_to_ordinary_user(temp.path);
  const std::optional<gid_t> shared = ordinary_user().shared_gid;
  // This is the reply when `faccessat` refuses an existing target, and when a folder refuses a new
  // file that has no existing target to write in place.
  const std::string denied = std::strerror(EACCES);
  const Case cases[] = {
      {"a new file", [](const fs::path& f) { return f / "r.json"; }, {"", "r.json", kNew, 0640}},
      {"a file of ours",
       [](const fs::path& f) {
         make_file(f / "r.json", 0644);
         return f / "r.json";
       },
       {"", "r.json", kNew, 0644}},
      {"a private file stays private",
       [](const fs::path& f) {
         make_file(f / "r.json", 0600);
         return f / "r.json";
       },
       {"", "r.json", kNew, 0600}},
      {"a read-only file of ours",
       [](const fs::path& f) {
         make_file(f / "r.json", 0444);
         return f / "r.json";
       },
       {denied, "r.json", kOld, 0444}},
      {"another user's file in a folder of ours",
       [](const fs::path& f) {
         // The file is 0644 and owned by another user, so `faccessat` with W_OK fails with EACCES
         // before anything is written.
         make_file(f / "r.json", 0644, kOtherUid);
         return f / "r.json";
       },
       {denied, "r.json", kOld, 0644, kOtherUid},
       std::nullopt, true},
      {"a file of ours in a shared group keeps its group",
       [&](const fs::path& f) {
         make_file(f / "r.json", 0660, std::nullopt, shared);
         return f / "r.json";
       },
       {"", "r.json", kNew, 0660, std::nullopt, shared},
       std::nullopt, false, true},
      // The system lets no user give a file to another: the group and the
      // mode stay, the owner becomes the writer.
      {"another user's file that the shared group may write",
       [&](const fs::path& f) {
         // The group may write, so the access check passes. `fchown` to the other uid fails, the
         // fallback sets the group alone, and the writer becomes the owner.
         make_file(f / "r.json", 0664, kOtherUid, shared);
         return f / "r.json";
       },
       {"", "r.json", kNew, 0664, std::nullopt, shared},
       std::nullopt, true, true},
      {"a link to a private file in another folder",
       [](const fs::path& f) {
         make_folder(f / "ailleurs");
         make_file(f / "ailleurs" / "vrai.json", 0600);
         // A relative link is followed from the link's own folder, so "ailleurs/vrai.json" is the
         // file that gets replaced.
         make_link(f / "r.json", "ailleurs/vrai.json");
         return f / "r.json";
       },
       {"", "ailleurs/vrai.json", kNew, 0600},
       std::pair<fs::path, fs::path>{"r.json", "ailleurs/vrai.json"}},
      {"a link to a link to a file",
       [](const fs::path& f) {
         make_file(f / "vrai.json", 0644);
         // An absolute target here and a relative one in "r.json" check that both forms are
         // followed through two links.
         make_link(f / "milieu.json", f / "vrai.json");
         make_link(f / "r.json", "milieu.json");
         return f / "r.json";
       },
       {"", "vrai.json", kNew, 0644},
       std::pair<fs::path, fs::path>{"r.json", "milieu.json"}},
      {"a link to no file yet",
       [](const fs::path& f) {
         make_link(f / "r.json", "nouveau.json");
         return f / "r.json";
       },
       {"", "nouveau.json", kNew, 0640},
       std::pair<fs::path, fs::path>{"r.json", "nouveau.json"}},
      {"a link to a read-only file",
       [](const fs::path& f) {
         make_file(f / "vrai.json", 0444);
         make_link(f / "r.json", "vrai.json");
         return f / "r.json";
       },
       {denied, "vrai.json", kOld, 0444},
       std::pair<fs::path, fs::path>{"r.json", "vrai.json"}},
      {"a link that names itself",
       [](const fs::path& f) {
         // `followed` meets a link on every step and gives up with ELOOP after its 40th. Nothing
         // named "absent.json" may appear.
         make_link(f / "r.json", "r.json");
         return f / "r.json";
       },
       {std::strerror(ELOOP), "absent.json", std::nullopt},
       std::pair<fs::path, fs::path>{"r.json", "r.json"}},
      {"a file of ours in a read-only folder is written in place",
       [](const fs::path& f) {
         make_file(f / "r.json", 0640);
         // With the folder at 0555 the hidden file cannot be created (EACCES), so the existing
         // file is written in place and keeps its 0640.
         fs::permissions(f, fs::perms(0555));
         return f / "r.json";
       },
       {"", "r.json", kNew, 0640}},
      {"a new file in a read-only folder",
       [](const fs::path& f) {
         fs::permissions(f, fs::perms(0555));
         return f / "r.json";
       },
       {denied, "r.json", std::nullopt}},
      {"a folder that does not exist",
       [](const fs::path& f) { return f / "absent" / "r.json"; },
       {std::strerror(ENOENT), "absent", std::nullopt}},
      {"a folder in place of the file",
       [](const fs::path& f) {
         make_folder(f / "r.json");
         return f / "r.json";
       },
       {std::strerror(EISDIR), "r.json/x", std::nullopt}},
      {"a pipe in place of the file",
       [](const fs::path& f) {
         EXPECT_EQ(::mkfifo((f / "r.json").c_str(), 0644), 0);
         give_to_ordinary_user(f / "r.json");
         return f / "r.json";
       },
       {std::string(kNotARegularFile), "r.json/x", std::nullopt}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    if (c.needs_other_user && !running_as_root()) {
      std::printf("skipped \"%s\": only root can make another user's file\n", c.what);
      continue;
    }
    if (c.needs_shared_group && !shared) {
      std::printf("skipped \"%s\": the user running the test has no second group\n", c.what);
      continue;
    }
    const fs::path folder = temp.path / std::to_string(i);
    make_folder(folder);
    // Each case gets a folder named by its index, so no fixture leaks into the next case.
    const fs::path target = c.setup(folder);
    std::string reply;
    {
      AsOrdinaryUser as_user;
      // The umask is set and restored inside the ordinary user's scope, and the reply is copied
      // out before the scope ends.
      const mode_t saved_umask = ::umask(kUmask);
      const std::string bytes = kNew;
      const Result<void> written = write_replacing(target, std::as_bytes(std::span(bytes)));
      ::umask(saved_umask);
      reply = written ? "" : written.error();
    }
    const Expect& e = c.expect;
    EXPECT_EQ(reply, e.reply) << c.what;
    const fs::path file = folder / e.file;
    if (!e.bytes) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << c.what;
    } else {
      EXPECT_EQ(read_file(file), *e.bytes) << c.what;
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0) << c.what;
      EXPECT_EQ(st.st_mode & 07777, e.mode) << c.what;
      EXPECT_EQ(st.st_uid, e.owner.value_or(ordinary_user().uid)) << c.what;
      EXPECT_EQ(st.st_gid, e.group.value_or(ordinary_user().gid)) << c.what;
    }
    if (c.link) {
      EXPECT_TRUE(fs::is_symlink(folder / c.link->first)) << c.what;
      std::error_code error;
      const fs::path to = fs::read_symlink(folder / c.link->first, error);
      // `read_symlink` returns the stored text, which is relative or absolute depending on how the
      // case made the link, so either form is accepted.
      EXPECT_TRUE(to == c.link->second || to == folder / c.link->second) << c.what << ": " << to;
    }
    EXPECT_EQ(hidden_files(folder), std::vector<std::string>{}) << c.what;
    // A folder left at 0555 would keep its entries from being removed.
    fs::permissions(folder, fs::perms(0755));
  }
}

TEST(WriteReplacing, AWriteThatFailsPartWayLeavesTheOldFileWholeAndNoHiddenFile) {
  TempFolder temp{"write"};
  give_to_ordinary_user(temp.path);
  // The 100000 bytes exceed the small file limit, so the write stops with EFBIG partway through.
  const std::string large(100000, 'x');
  for (const bool read_only_folder : {false, true}) {
    const fs::path folder = temp.path / (read_only_folder ? "lecture" : "ecriture");
    make_folder(folder);
    make_file(folder / "r.json", 0600);
    // Without write access to the folder, the write goes in place. The failed write must then put
    // back the file's 14 old bytes and old size.
    if (read_only_folder) fs::permissions(folder, fs::perms(0555));
    std::string reply;
    {
      AsOrdinaryUser as_user;
      testing::with_small_file_limit([&] {
        const Result<void> written = write_replacing(folder / "r.json", std::as_bytes(std::span(large)));
        reply = written ? "" : written.error();
      });
    }
    // The same EFBIG reply comes from both paths: the hidden file's write and the in-place write.
    EXPECT_EQ(reply, std::strerror(EFBIG)) << read_only_folder;
    EXPECT_EQ(read_file(folder / "r.json"), kOld) << read_only_folder;
    EXPECT_EQ(hidden_files(folder), std::vector<std::string>{}) << read_only_folder;
    fs::permissions(folder, fs::perms(0755));
  }
}

// Written in place, a shorter text leaves nothing of the longer one after it.
TEST(WriteReplacing, InPlaceTheFileEndsWithTheNewBytes) {
  TempFolder temp{"write"};
  give_to_ordinary_user(temp.path);
  make_file(temp.path / "r.json", 0644);
  // Written after `make_file`, so the 5000 bytes keep that file's owner, group and 0644 mode.
  testing::write_file(temp.path / "r.json", std::string(5000, 'a'));
  // A read-only folder forces the in-place path. "court" is 5 bytes, less than 5000, so only 5 old
  // bytes are held back and the file is cut to 5 once the new bytes are synced.
  fs::permissions(temp.path, fs::perms(0555));
  {
    AsOrdinaryUser as_user;
    const std::string bytes = "court";
    EXPECT_TRUE(write_replacing(temp.path / "r.json", std::as_bytes(std::span(bytes))));
  }
  fs::permissions(temp.path, fs::perms(0755));
  EXPECT_EQ(read_file(temp.path / "r.json"), "court");
}

}  // namespace
}  // namespace vibrel
