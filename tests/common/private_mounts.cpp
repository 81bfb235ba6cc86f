/*
 * Builds special mounts with Linux namespaces and mount calls. EnterPrivateMounts has to succeed
 * first, because the other functions change whatever mount namespace the caller is in. Failures
 * come back as text and success as an empty string, so callers test for emptiness.
 */
#include "tests/common/private_mounts.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace testing_support {

namespace {

// Reads errno, so call it straight after the system call that failed.
std::string Refused(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteProcFile(const std::string& name, const std::string& text) {
  std::ofstream file("/proc/self/" + name);
  file << text;
  // Closing flushes the text, so a write the kernel rejects shows in the stream state tested next.
  file.close();
  return static_cast<bool>(file);
}

// Inside a new user namespace this process is root, mapped to the user it was.
std::string MapToRoot(uid_t uid, gid_t gid) {
  // The kernel lets an unprivileged process write gid_map only after setgroups is denied. For user
  // 1000 the map reads "0 1000 1": id 0 inside is 1000 outside, for a range of one id.
  if (!WriteProcFile("setgroups", "deny") || !WriteProcFile("uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteProcFile("gid_map", "0 " + std::to_string(gid) + " 1")) {
    return Refused("mapping the user into the new user namespace");
  }
  return {};
}

}  // namespace

std::string EnterPrivateMounts() {
  // Read before unshare, since in a new user namespace the ids are unmapped and no longer show the
  // real user.
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid == 0) {
    if (unshare(CLONE_NEWNS) != 0) return Refused("unshare(CLONE_NEWNS)");
  } else {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Refused("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    if (std::string refused = MapToRoot(uid, gid); !refused.empty()) return refused;
  }
  // Mounts made from here on must not reach the mounts the namespace was
  // copied from.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Refused("making / private");
  return {};
}

std::string MountSmallDisk(const std::string& folder, size_t kib) {
  const std::string options = "size=" + std::to_string(kib) + "k";
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return Refused("mounting tmpfs on " + folder);
  return {};
}

std::string MountOverItself(const std::string& file) {
  if (mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0) return Refused("bind-mounting " + file);
  return {};
}

std::string MountReadOnly(const std::string& path) {
  // The bind turns the path into a mount point, which the remount needs; MS_BIND there limits the
  // read-only flag to this one mount.
  if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) return Refused("bind-mounting " + path);
  if (mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    return Refused("remounting " + path + " read-only");
  }
  return {};
}

}  // namespace testing_support
