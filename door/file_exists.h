// The quick existence test used before showing or reading a file.
#pragma once

#include <string>

namespace door {

// True when the file is a regular file that can be opened for reading.
bool FileExists(const std::string& name);

}  // namespace door
