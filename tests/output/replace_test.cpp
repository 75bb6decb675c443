// The file writer against what a hostile or careless neighbour leaves on Linux: planted links,
// private and foreign targets, links, devices and pipes, folders that take no new files.
#include "platform/win32.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "linora.h"
#include "platform/posix/layer.h"
#include "support/files.h"

namespace {

using Bytes = std::vector<unsigned char>;
namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

int WriteBmp(const std::string& path)
{
    return BarToBmp(path.c_str(), "A", BAR_NO_LABEL, 96, 40, 1000, 500, BAR_3OF9);
}

int WriteWmf(const std::string& path)
{
    return BarToWmf(path.c_str(), "A", BAR_NO_LABEL, 5000, 2000, BAR_3OF9);
}

bool IsBmp(const Bytes& bytes)
{
    return bytes.size() == 62u + 12u * 40u && bytes[0] == 'B' && bytes[1] == 'M';
}

mode_t ModeOf(const std::string& path)
{
    struct stat info = {};
    lstat(path.c_str(), &info);
    return info.st_mode;
}

// Runs body in a child process as nobody; its exit code, or -1 when it died.
int AsNobody(const std::function<int()>& body)
{
    pid_t child = fork();
    if (child == 0) {
        _exit(setgid(Nobody) == 0 && setuid(Nobody) == 0 ? body() : 99);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of the test's own, removed afterwards.
class Folder : public testing::Test {
  protected:
    void SetUp() override
    {
        folder = probe::TempPath("folder");
        fs::remove_all(folder);
        fs::create_directory(folder);
    }

    void TearDown() override
    {
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }

    std::string In(const std::string& name) const
    {
        return folder + "/" + name;
    }

    std::string folder;
};

using Replace = Folder;

// The names the writer once used (process and thread ids) and the names it may draw now are all
// taken by links to a victim: nothing is written through any of them.
TEST_F(Replace, PlantedLinksAreNeverFollowed)
{
    const std::string victim = In("victim");
    const Bytes secret = {'s', 'e', 'c', 'r', 'e', 't'};
    probe::WriteBytes(victim, secret);
    chmod(victim.c_str(), 0600);
    const std::string target = In("out.bmp");
    char name[64];
    for (unsigned int thread = 0; thread < 64; ++thread) {
        std::snprintf(name, sizeof name, "out.bmp.~%08X-%08X.tmp", static_cast<unsigned int>(getpid()),
                      thread);
        fs::create_symlink(victim, In(name));
    }
    // The layer's exclusive create refuses a planted link whatever its name.
    HANDLE planted = CreateFileA(In(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_EQ(planted, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

    EXPECT_EQ(WriteBmp(target), BAR_OUT_OK);
    EXPECT_EQ(WriteWmf(target), BAR_OUT_OK);
    EXPECT_EQ(probe::ReadBytes(victim), secret);
    EXPECT_EQ(ModeOf(victim) & 07777, 0600u);
    EXPECT_EQ(probe::SiblingsOf(target).size(), 65u) << "the links and the target, no temporary";
}

// A replaced file keeps its permission bits; a new one gets the caller's default.
TEST_F(Replace, TargetModeIsKept)
{
    for (mode_t mode : std::initializer_list<mode_t>{0600, 0640, 0604, 0755}) {
        const std::string target = In("mode.bmp");
        probe::WriteBytes(target, {'o', 'l', 'd'});
        chmod(target.c_str(), mode);
        EXPECT_EQ(WriteBmp(target), BAR_OUT_OK) << std::oct << mode;
        EXPECT_EQ(ModeOf(target) & 07777, mode) << std::oct << mode;
        EXPECT_TRUE(IsBmp(probe::ReadBytes(target)));
        fs::remove(target);
    }
    mode_t mask = umask(022);
    umask(mask);
    const std::string fresh = In("new.bmp");
    EXPECT_EQ(WriteBmp(fresh), BAR_OUT_OK);
    EXPECT_EQ(ModeOf(fresh) & 07777, 0666u & ~mask);
}

// A new file is written without a name and named once complete; where the file system makes no
// nameless files, or another process takes the name meanwhile, a named temporary does it. Either
// way the same bytes arrive with the caller's default mode and nothing else is left.
TEST_F(Replace, NewFilesArriveWholeWhicheverWayTheyAreMade)
{
    mode_t mask = umask(022);
    umask(mask);
    const std::string reference = In("reference.bmp");
    ASSERT_EQ(WriteBmp(reference), BAR_OUT_OK);
    for (LinoraFault fault : {LINORA_FAULT_KINDS, LINORA_FAULT_NO_UNNAMED, LINORA_FAULT_NAME_TAKEN}) {
        SCOPED_TRACE(fault);
        const std::string target = In("new.bmp");
        LinoraFailNext(fault);
        EXPECT_EQ(WriteBmp(target), BAR_OUT_OK);
        LinoraClearFaults();
        EXPECT_EQ(probe::ReadBytes(target), probe::ReadBytes(reference));
        EXPECT_EQ(ModeOf(target) & 07777, 0666u & ~mask);
        EXPECT_EQ(probe::SiblingsOf(target).size(), 1u) << "no temporary left";
        fs::remove(target);
    }
}

// A link stays a link and the file it leads to is replaced, wherever that is; a link that
// leads nowhere is not replaced by a file.
TEST_F(Replace, LinkStaysAndItsFileIsReplaced)
{
    fs::create_directory(In("real"));
    const std::string file = In("real/picture.bmp");
    probe::WriteBytes(file, {'o', 'l', 'd'});
    chmod(file.c_str(), 0640);
    for (const std::string& link : {In("absolute.bmp"), In("relative.bmp")}) {
        fs::create_symlink(link == In("absolute.bmp") ? file : "real/picture.bmp", link);
        EXPECT_EQ(WriteBmp(link), BAR_OUT_OK) << link;
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_TRUE(IsBmp(probe::ReadBytes(file))) << link;
        EXPECT_EQ(ModeOf(file) & 07777, 0640u);
        EXPECT_EQ(probe::SiblingsOf(file).size(), 1u);
    }
    const std::string dangling = In("dangling.bmp");
    fs::create_symlink(In("missing/nothing.bmp"), dangling);
    EXPECT_EQ(WriteBmp(dangling), BAR_OUT_FILE_ERROR);
    EXPECT_TRUE(fs::is_symlink(dangling));
}

// A device or a pipe is written straight through and stays what it is; a pipe nobody reads is
// refused at once rather than waited on.
TEST_F(Replace, DevicesAndPipesAreWrittenThrough)
{
    EXPECT_EQ(WriteBmp("/dev/null"), BAR_OUT_OK);
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));

    const std::string fifo = In("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(WriteBmp(fifo), BAR_OUT_FILE_ERROR) << "no reader";
    Bytes received;
    std::thread reader([&] { received = probe::ReadBytes(fifo); });
    int result = BAR_OUT_FILE_ERROR;
    for (int attempt = 0; attempt < 500 && result != BAR_OUT_OK; ++attempt) {
        result = WriteBmp(fifo); // until the reader has opened its end
        if (result != BAR_OUT_OK) {
            usleep(2000);
        }
    }
    reader.join();
    EXPECT_EQ(result, BAR_OUT_OK);
    EXPECT_TRUE(IsBmp(received));
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    EXPECT_EQ(probe::SiblingsOf(fifo).size(), 1u);
}

// Whether the caller may write is the system's answer for this caller: nobody may not replace
// root's 0644 file in a folder anyone may write, may write a 0666 file in a folder that takes no
// new files (in place), and root keeps a replaced file's owner.
TEST_F(Replace, AccessIsTheCallersOwn)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    chmod(folder.c_str(), 0777);
    const std::string roots = In("roots.bmp");
    const Bytes old = {'o', 'l', 'd'};
    probe::WriteBytes(roots, old);
    chmod(roots.c_str(), 0644);
    EXPECT_EQ(AsNobody([&] { return WriteBmp(roots); }), BAR_OUT_FILE_ERROR);
    EXPECT_EQ(probe::ReadBytes(roots), old);

    const std::string shared = In("shared.bmp");
    probe::WriteBytes(shared, old);
    chmod(shared.c_str(), 0666);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(AsNobody([&] { return WriteBmp(shared); }), BAR_OUT_OK);
    EXPECT_TRUE(IsBmp(probe::ReadBytes(shared)));
    EXPECT_EQ(probe::SiblingsOf(shared).size(), 1u);

    ASSERT_EQ(chown(shared.c_str(), Nobody, Nobody), 0);
    chmod(shared.c_str(), 0600);
    EXPECT_EQ(WriteBmp(shared), BAR_OUT_OK);
    struct stat info = {};
    stat(shared.c_str(), &info);
    EXPECT_EQ(info.st_uid, Nobody);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// Paths are limited by the system's own limit here, not by Windows' 260 bytes.
TEST_F(Replace, PathLongerThanWindowsAllowsIsWritten)
{
    std::string path = folder;
    for (int level = 0; level < 3; ++level) {
        path += "/" + std::string(100, static_cast<char>('a' + level));
        fs::create_directory(path);
    }
    path += "/long.bmp";
    ASSERT_GT(path.size(), 300u);
    EXPECT_EQ(WriteBmp(path), BAR_OUT_OK);
    EXPECT_TRUE(IsBmp(probe::ReadBytes(path)));
}

} // namespace
