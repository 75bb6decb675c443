// File helpers of the output tests, over the standard library so they work the same everywhere.
// SPDX-License-Identifier: Apache-2.0
#include "support/files.h"

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include "platform/metafile_records.h"

namespace probe {

std::string TempPath(const std::string& name)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix =
        test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() + "." : "";
    // The process id keeps two suites run at once on one host (native and ASan, or two clones) apart.
    return testing::TempDir() + "linora." + std::to_string(getpid()) + "." + prefix + name;
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> SiblingsOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<std::string> found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string candidate = entry->d_name;
            if (candidate.compare(0, name.size(), name) == 0) {
                found.push_back(candidate);
            }
        }
        closedir(dir);
    }
    return found;
}

uint16_t Le16(const std::vector<unsigned char>& bytes, size_t at)
{
    bytes.at(at + 1); // throws past the end
    return wmf::Le16(&bytes[at]);
}

uint32_t Le32(const std::vector<unsigned char>& bytes, size_t at)
{
    bytes.at(at + 3);
    return wmf::Le32(&bytes[at]);
}

std::string Fnv1a(const std::vector<unsigned char>& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char b : bytes) {
        hash = (hash ^ b) * 0x100000001b3ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace probe
