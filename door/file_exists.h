// The quick existence test used before showing or reading a file.
#pragma once

#include <string>

namespace door {

// True when the file can be opened for reading (and is not a directory).
bool FileExists(const std::string& name);

}  // namespace door
