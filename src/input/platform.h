// What the programs do differently on POSIX systems and on Windows: their
// standard streams, Ctrl-C, and the calls by which a file is written. Each
// file call returns 0, or the errno value of its failure.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

// Standard input, output and error carry their bytes unchanged (Windows:
// binary mode, where text mode would add a CR before each LF). Called
// before anything is read or written.
void setBinaryStandardStreams();

// Whether `stream` is a terminal (a console).
bool isTerminal(std::FILE* stream);

// From this call on, the first Ctrl-C sets the flag returned and the second
// ends the program at once.
const std::atomic<bool>& catchInterrupt();

// Opens the existing file `path` to be written from its start, emptied.
int openToOverwrite(const std::string& path, int& descriptor);

// Creates and opens a new file of the name `name`, whose last six
// characters, XXXXXX, are replaced to make it unique.
int createUnique(std::string& name, int& descriptor);

// Writes all of `text`.
int writeAll(int descriptor, std::string_view text);

// Gives the file the permissions of the file `like`, or where none exists
// those of a new file (Windows: it keeps those of its directory).
int setPermissionsLike(int descriptor, const std::string& like);

int closeFile(int descriptor);

// Renames the file `from` to `to`, replacing any file there.
int replaceFile(const std::string& from, const std::string& to);
