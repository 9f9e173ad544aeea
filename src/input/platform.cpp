/*
 * Supplies the console and file primitives, with a Windows form and a POSIX form chosen at compile
 * time. They cover binary standard streams, a terminal test, a Ctrl-C flag, and descriptor-level
 * open, unique create, write, permission copy, close and replace. Each descriptor function returns
 * 0 or an errno value instead of throwing, so callers can hand that value to strerror. The
 * interrupt flag is set from a signal or console handler, which is why it must be a lock-free
 * atomic.
 */
#include "input/platform.h"

#include <cerrno>

static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal or console handler");

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <climits>

namespace {

std::atomic<bool> interrupted{false};

// A second Ctrl-C goes on to the system's handler, which ends the process.
BOOL WINAPI onControl(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  // exchange returns the previous value. The first Ctrl-C sets the flag and returns TRUE, so it is
  // handled here; a later one sees true and returns FALSE, passing it on.
  return interrupted.exchange(true) ? FALSE : TRUE;
}

// The errno value that stands for a system error.
int errnoOf(DWORD error) {
  // Only these system errors get their own errno value; all others are reported as EIO.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return EIO;
  }
}

}  // namespace

void setBinaryStandardStreams() {
  // Binary mode stops line-ending translation on the three standard streams.
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

bool isTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

const std::atomic<bool>& catchInterrupt() {
  SetConsoleCtrlHandler(onControl, TRUE);
  return interrupted;
}

int openToOverwrite(const std::string& path, int& descriptor) {
  descriptor = _open(path.c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT);
  return descriptor < 0 ? errno : 0;
}

int createUnique(std::string& name, int& descriptor) {
  // The size passed includes the terminator. The X's of the name are replaced in place, and
  // _O_EXCL then fails if that name already exists.
  if (const errno_t error = _mktemp_s(name.data(), name.size() + 1); error != 0) return error;
  descriptor = _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
  return descriptor < 0 ? errno : 0;
}

int writeAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    // The count is capped at INT_MAX so the int result can hold it; larger texts are written over
    // several passes.
    const auto size = static_cast<unsigned>(std::min<std::size_t>(text.size(), INT_MAX));
    const int written = _write(descriptor, text.data(), size);
    if (written < 0) return errno;
    // A write that takes nothing would loop forever, so it is reported as EIO.
    if (written == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// This does nothing on Windows: a replacing file keeps the permissions it was created with.
int setPermissionsLike(int, const std::string&) { return 0; }

int closeFile(int descriptor) { return _close(descriptor) == 0 ? 0 : errno; }

int replaceFile(const std::string& from, const std::string& to) {
  // MOVEFILE_REPLACE_EXISTING lets the move overwrite the target, and MOVEFILE_WRITE_THROUGH
  // returns only once the move has reached the disk.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return errnoOf(GetLastError());
}

#else

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) { interrupted.store(true); }

}  // namespace

void setBinaryStandardStreams() {}

bool isTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

const std::atomic<bool>& catchInterrupt() {
  // The handler is reset as it runs, so the second Ctrl-C ends the program.
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  return interrupted;
}

int openToOverwrite(const std::string& path, int& descriptor) {
  descriptor = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  return descriptor < 0 ? errno : 0;
}

int createUnique(std::string& name, int& descriptor) {
  // mkstemp replaces the trailing XXXXXX of the name and creates that file exclusively.
  descriptor = mkstemp(name.data());
  return descriptor < 0 ? errno : 0;
}

int writeAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(descriptor, text.data(), text.size());
    // A write cut short by a signal, such as the Ctrl-C handler, is retried.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int setPermissionsLike(int descriptor, const std::string& like) {
  struct stat existing {};
  if (stat(like.c_str(), &existing) != 0) {
    // Setting the umask is the only way to read it, so the old value is put straight back. For a
    // new file the mode becomes 0666 minus the umask, so a umask of 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    existing.st_mode = 0666 & ~mask;
  }
  // The mask keeps the permission, set-id and sticky bits and drops the file-type bits.
  return fchmod(descriptor, existing.st_mode & 07777) == 0 ? 0 : errno;
}

int closeFile(int descriptor) { return close(descriptor) == 0 ? 0 : errno; }

int replaceFile(const std::string& from, const std::string& to) {
  // rename replaces `to` in one step when both paths are on the same filesystem.
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

#endif
