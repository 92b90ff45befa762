#pragma once
// File writes tested as an ordinary user. Root may write any file, so a test
// run as root (as on this machine, and in some CI) would never meet a
// permission: while an `AsOrdinaryUser` lives, the whole process, every
// thread of it, acts as the unprivileged user 65534 with its group and one
// shared group. Run as an ordinary user, the test is already one and acts as
// itself.
//
// The fixtures are made before the switch, so that a test run as root can
// also make files of another user.

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace vibrel::testing {

struct OrdinaryUser {
  uid_t uid;
  gid_t gid;
  // A group of the user's besides its own, to which a file can be given;
  // none when the user running the test has no other group.
  std::optional<gid_t> shared_gid;
};

inline bool running_as_root() { return ::geteuid() == 0; }

// The user the writes are made as.
inline OrdinaryUser ordinary_user() {
  if (running_as_root()) return {65534, 65534, 100};
  std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
  const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
  std::optional<gid_t> shared;
  for (int i = 0; i < n; ++i) {
    if (groups[i] != ::getegid()) shared = groups[i];
  }
  return {::geteuid(), ::getegid(), shared};
}

// Another user, whose files only root can make.
inline constexpr uid_t kOtherUid = 65533;

// Gives `path` to the ordinary user and, when given, to `group`; as root only
// (an ordinary user's files are its own already, but it may change their group).
inline void give_to_ordinary_user(const std::filesystem::path& path, std::optional<gid_t> group = std::nullopt) {
  const OrdinaryUser user = ordinary_user();
  const uid_t uid = running_as_root() ? user.uid : static_cast<uid_t>(-1);
  const gid_t gid = group ? *group : running_as_root() ? user.gid : static_cast<gid_t>(-1);
  ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path << ": " << std::strerror(errno);
}

class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : was_root_(running_as_root()) {
    if (!was_root_) return;
    saved_groups_.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
    const int n = ::getgroups(static_cast<int>(saved_groups_.size()), saved_groups_.data());
    saved_groups_.resize(static_cast<std::size_t>(std::max(n, 0)));
    const OrdinaryUser user = ordinary_user();
    const gid_t groups[] = {user.gid, *user.shared_gid};
    // glibc applies each change to every thread of the process.
    const bool switched = ::setgroups(2, groups) == 0 && ::setegid(user.gid) == 0 && ::seteuid(user.uid) == 0;
    EXPECT_TRUE(switched) << std::strerror(errno);
  }
  ~AsOrdinaryUser() {
    if (!was_root_) return;
    // Back to root first: only root may set the groups again.
    if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(saved_groups_.size(), saved_groups_.data()) != 0) {
      std::abort();  // the rest of the process would run as another user
    }
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool was_root_;
  std::vector<gid_t> saved_groups_;
};

}  // namespace vibrel::testing
