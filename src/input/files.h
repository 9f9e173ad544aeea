// The files that the programs name on their command line: the design they
// read, and a file they write whole.
#pragma once

#include <fstream>
#include <istream>
#include <string>
#include <string_view>

// Where the design is read: `standard_input` for the name "" or "-", else
// the file `name` opened in `file`. Throws Stop (bad input) for a file that
// cannot be opened or is a directory.
std::istream& openDesign(const std::string& name, std::istream& standard_input,
                         std::ifstream& file);

// Writes `text` to the file `path` only once it is all written: to a new
// file beside the file that `path` names (through every symbolic link, and
// the links stay), which then replaces it with its permissions, or where
// none exists with those of a new file. A file that exists but is not a
// regular file, as /dev/stdout, is written in place. Throws Stop (output
// failed) "cannot write `what` to PATH: " with the step that failed and
// why; no new file stays then.
void writeWhole(const std::string& path, std::string_view text, std::string_view what);
