#include "input/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "input/platform.h"
#include "input/printable.h"
#include "input/stop.h"

namespace {

namespace fs = std::filesystem;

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
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return std::nullopt;
    if (links == kMostLinks) {
      return Failure{"cannot follow the symbolic link " + printable(path),
                     static_cast<int>(std::errc::too_many_symbolic_link_levels)};
    }
    std::string named = fs::read_symlink(path, error).string();
    if (error) return Failure{"cannot read the symbolic link " + printable(path), error.value()};
    const std::size_t slash = path.rfind('/');
    if (named.front() != '/' && slash != std::string::npos) named.insert(0, path, 0, slash + 1);
    path = std::move(named);
  }
}

// `text` to the file `path`, which is not a regular file, as it stands.
std::optional<Failure> writeInPlace(const std::string& path, std::string_view text) {
  int descriptor;
  if (const int error = openToOverwrite(path, descriptor)) return Failure{"cannot open it", error};
  const int error = writeAll(descriptor, text);
  const int closing = closeFile(descriptor);
  if (error != 0 || closing != 0) return Failure{"cannot write to it", error ? error : closing};
  return std::nullopt;
}

// `text` to a new file beside `target` that then replaces it, with its
// permissions; on failure no new file stays.
std::optional<Failure> replaceWhole(const std::string& target, std::string_view text) {
  std::string temporary = target + ".XXXXXX";
  int descriptor;
  if (const int error = createUnique(temporary, descriptor)) {
    return Failure{"cannot create a temporary file in " + directoryOf(target), error};
  }
  const std::string name = printable(temporary);
  std::optional<Failure> failure;
  // The first step that fails is the one told; true while none has.
  const auto step = [&](int error, const std::string& what) {
    if (error != 0 && !failure) failure = Failure{what, error};
    return !failure;
  };
  if (step(writeAll(descriptor, text), "cannot write the temporary file " + name)) {
    step(setPermissionsLike(descriptor, target),
         "cannot set the permissions of the temporary file " + name);
  }
  if (step(closeFile(descriptor), "cannot write the temporary file " + name)) {
    step(replaceFile(temporary, target),
         "cannot rename the temporary file " + name + " to " + printable(target));
  }
  if (failure) std::remove(temporary.c_str());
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
  std::error_code error;
  if (fs::is_directory(name, error)) {
    throw cannot(std::strerror(static_cast<int>(std::errc::is_a_directory)));
  }
  errno = 0;
  file.open(name, std::ios::binary);
  if (!file.is_open()) throw cannot(errno != 0 ? std::strerror(errno) : "it cannot be read");
  return file;
}

void writeWhole(const std::string& path, std::string_view text, std::string_view what) {
  std::error_code error;
  const fs::file_status existing = fs::status(path, error);
  std::optional<Failure> failure;
  if (fs::exists(existing) && !fs::is_regular_file(existing)) {
    failure = writeInPlace(path, text);
  } else {
    std::string target = path;
    failure = followLinks(target);
    if (!failure) failure = replaceWhole(target, text);
  }
  if (failure) {
    throw Stop{kExitOutputFailed, "cannot write " + std::string(what) + " to " + printable(path) +
                                      ": " + failure->step + ": " + std::strerror(failure->error)};
  }
}
