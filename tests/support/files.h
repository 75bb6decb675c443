// Files for the output tests: paths in the test's temporary folder, whole-file reads and a hash.
// SPDX-License-Identifier: Apache-2.0
#ifndef LINORA_TESTS_FILES_H
#define LINORA_TESTS_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace probe {

// A path in the temporary folder, unique to the running test and name.
std::string TempPath(const std::string& name);

// The bytes of a file; empty when it cannot be read. Exists: whether the path names a file.
std::vector<unsigned char> ReadBytes(const std::string& path);
bool Exists(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// Names of the files in the folder of path whose names begin with path's own name.
std::vector<std::string> SiblingsOf(const std::string& path);

// The little-endian 16- or 32-bit value at bytes[at], as the BMP and WMF formats store them;
// reading past the end throws.
uint16_t Le16(const std::vector<unsigned char>& bytes, size_t at);
uint32_t Le32(const std::vector<unsigned char>& bytes, size_t at);

// FNV-1a, 64 bits, as 16 hex digits.
std::string Fnv1a(const std::vector<unsigned char>& bytes);

} // namespace probe

#endif
