#include "input/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "input/printable.h"
#include "input/stop.h"

namespace {

// Writes all of `text` to the descriptor; false with errno set on failure.
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The directory of a file's path, in words.
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "the current directory";
  return printable(slash == 0 ? "/" : path.substr(0, slash));
}

// A step of writing a file that failed, and why.
struct Failure {
  std::string step;
  int error;
};

// Follows `path` to the file that a symbolic link names, through every link
// of a chain (each relative one from its own directory); a path that is no
// link stays.
std::optional<Failure> followLinks(std::string& path) {
  constexpr int kMostLinks = 40;  // as the system follows them
  for (int links = 0;; ++links) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return std::nullopt;
    if (links == kMostLinks) {
      return Failure{"cannot follow the symbolic link " + printable(path), ELOOP};
    }
    std::string named(256, '\0');
    ssize_t length;
    while ((length = readlink(path.c_str(), named.data(), named.size())) ==
           static_cast<ssize_t>(named.size())) {
      named.resize(2 * named.size());
    }
    if (length < 0) return Failure{"cannot read the symbolic link " + printable(path), errno};
    named.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (named.front() != '/' && slash != std::string::npos) named.insert(0, path, 0, slash + 1);
    path = std::move(named);
  }
}

// `text` to the file `path`, which is not a regular file, as it stands.
std::optional<Failure> writeInPlace(const std::string& path, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Failure{"cannot open it", errno};
  const bool written = writeAll(fd, text);
  const int error = errno;
  if (close(fd) != 0 && written) return Failure{"cannot write to it", errno};
  if (!written) return Failure{"cannot write to it", error};
  return std::nullopt;
}

// `text` to a new file beside `target` that then replaces it, with the
// permissions `mode`; on failure no new file stays.
std::optional<Failure> replaceWhole(const std::string& target, std::string_view text, mode_t mode) {
  std::string temporary = target + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return Failure{"cannot create a temporary file in " + directoryOf(target), errno};
  const std::string name = printable(temporary);
  std::optional<Failure> failure;
  if (!writeAll(fd, text)) {
    failure = Failure{"cannot write the temporary file " + name, errno};
  } else if (fchmod(fd, mode) != 0) {
    failure = Failure{"cannot set the permissions of the temporary file " + name, errno};
  }
  if (close(fd) != 0 && !failure) {
    failure = Failure{"cannot write the temporary file " + name, errno};
  }
  if (!failure && std::rename(temporary.c_str(), target.c_str()) != 0) {
    failure =
        Failure{"cannot rename the temporary file " + name + " to " + printable(target), errno};
  }
  if (failure) unlink(temporary.c_str());
  return failure;
}

}  // namespace

std::istream& openDesign(const std::string& name, std::istream& standard_input,
                         std::ifstream& file) {
  if (name.empty() || name == "-") return standard_input;
  const auto cannot = [&](std::string_view reason) {
    return Stop{kExitBadInput,
                "cannot open \"" + printable(name) + "\": " + std::string(reason) +
                    "; FILE must be a readable design file, or - for standard input"};
  };
  struct stat status {};
  if (stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw cannot(std::strerror(EISDIR));
  }
  errno = 0;
  file.open(name, std::ios::binary);
  if (!file.is_open()) throw cannot(errno != 0 ? std::strerror(errno) : "it cannot be read");
  return file;
}

void writeWhole(const std::string& path, std::string_view text, std::string_view what) {
  struct stat existing {};
  const bool exists = stat(path.c_str(), &existing) == 0;
  std::optional<Failure> failure;
  if (exists && !S_ISREG(existing.st_mode)) {
    failure = writeInPlace(path, text);
  } else {
    mode_t mode = existing.st_mode & 07777;
    if (!exists) {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    std::string target = path;
    failure = followLinks(target);
    if (!failure) failure = replaceWhole(target, text, mode);
  }
  if (failure) {
    throw Stop{kExitOutputFailed, "cannot write " + std::string(what) + " to " + printable(path) +
                                      ": " + failure->step + ": " + std::strerror(failure->error)};
  }
}
