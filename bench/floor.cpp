// The file system's floor for a batch: COUNT new files of SIZE bytes in FOLDER, on THREADS
// threads, written the plainest way or the two safe ways a replacing writer can take.
//   linora_floor plain|rename|tmpfile COUNT SIZE FOLDER [THREADS]
// plain: open, write, close. rename: a new temporary name beside the file, then rename over it.
// tmpfile: a nameless file (O_TMPFILE) linked in under its name once written.
// SPDX-License-Identifier: Apache-2.0
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class Mode { Plain, Rename, Tmpfile };

bool WriteAll(int fd, const std::vector<char>& bytes)
{
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool WriteOne(Mode mode, const std::string& folder, const std::string& path, const std::vector<char>& bytes)
{
    if (mode == Mode::Plain) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        bool ok = fd >= 0 && WriteAll(fd, bytes);
        return fd >= 0 && close(fd) == 0 && ok;
    }
    if (mode == Mode::Rename) {
        std::string temp = path + ".~tmp";
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        bool ok = fd >= 0 && WriteAll(fd, bytes);
        ok = fd >= 0 && close(fd) == 0 && ok;
        return ok && rename(temp.c_str(), path.c_str()) == 0;
    }
    int fd = open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    bool ok = fd >= 0 && WriteAll(fd, bytes);
    // linkat through /proc names the open file without the privilege AT_EMPTY_PATH needs.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    ok = ok && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
    return fd >= 0 && close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: linora_floor plain|rename|tmpfile COUNT SIZE FOLDER [THREADS]\n");
        return 2;
    }
    std::string word = argv[1];
    Mode mode = word == "plain" ? Mode::Plain : word == "rename" ? Mode::Rename : Mode::Tmpfile;
    const long count = std::atol(argv[2]);
    const std::vector<char> bytes(static_cast<size_t>(std::atol(argv[3])), 'x');
    const std::string folder = argv[4];
    const int threads = argc > 5 ? std::max(1, std::atoi(argv[5])) : 1;
    std::atomic<long> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            char name[32];
            for (long i; (i = next++) < count;) {
                std::snprintf(name, sizeof name, "/%05ld.bin", i + 1);
                if (!WriteOne(mode, folder, folder + name, bytes)) {
                    failed = true;
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (failed) {
        std::perror("linora_floor");
        return 1;
    }
    return 0;
}
