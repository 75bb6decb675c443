// The file writer against what a hostile or careless neighbour leaves on Linux: planted links,
// private and foreign targets, links, devices and pipes, folders that take no new files, another
// user swapping names as they appear, attributes and ACLs, full disks and this process's streams.
// SPDX-License-Identifier: Apache-2.0
#include "platform/win32.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "linora.h"
#include "output/output.h"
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

// Runs body in a child process once enter has made it what body needs; the child's exit code,
// refused when enter fails, or -1 when it died.
int InChild(const std::function<bool()>& enter, const std::function<int()>& body, int refused)
{
    pid_t child = fork();
    if (child == 0) {
        _exit(enter() ? body() : refused);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs body in a child process as nobody; its exit code, or -1 when it died.
int AsNobody(const std::function<int()>& body)
{
    return InChild([] { return setgid(Nobody) == 0 && setuid(Nobody) == 0; }, body, 99);
}

// Exit code of a child that could not have mounts of its own.
constexpr int NoOwnMounts = 97;

// Runs body in a child process as root with mounts of its own, none of them seen outside; its
// exit code, NoOwnMounts where that cannot be had (a chroot's root is no mount to make private),
// or -1.
int AsRootInOwnMounts(const std::function<int()>& body)
{
    auto own = [] {
        return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    };
    return InChild(own, body, NoOwnMounts);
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

    // A socket is no file to write, and a block device with no driver behind it (major 240 is
    // for local use) is a device that is not there: each says so in the system's own words.
    const std::string socketPath = In("socket"), block = In("block");
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    bool blockMade = mknod(block.c_str(), S_IFBLK | 0600, makedev(240, 0)) == 0;
    for (const std::string& path : {socketPath, block}) {
        if (path == block && !blockMade) {
            continue; // no device nodes here (a container without the right)
        }
        EXPECT_EQ(WriteBmp(path), BAR_OUT_FILE_ERROR) << path;
        char words[128] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, words, sizeof words, nullptr);
        EXPECT_STREQ(words, "No such device or address") << path;
    }
    close(listener);
}

// Writes confined to a folder stay in it, by the kernel's RESOLVE_BENEATH and by the walk one name
// at a time that stands in for it: names that climb out, absolute names and links that lead out
// (absolute, relative, in the folder part or as the last name) are refused, and nothing outside
// changes; what stays inside, through links too, is written.
TEST_F(Replace, ConfinedWritesStayInTheirFolder)
{
    const std::string box = In("box"), outside = In("outside"), victim = In("outside/victim");
    fs::create_directories(box + "/sub");
    fs::create_directory(outside);
    fs::create_symlink(outside, box + "/absolute");
    fs::create_symlink("../../outside", box + "/sub/relative");
    fs::create_symlink("..", box + "/sub/up");
    fs::create_symlink("../outside/victim", box + "/last.bmp");
    fs::create_symlink("sub/target.bmp", box + "/inside.bmp");
    struct ConfinedCase {
        const char* path;
        bool written;
        const char* file; // where it lands, inside the box
    };
    // clang-format off
    constexpr ConfinedCase CASES[] = {
        /* 0*/ {"a.bmp",                  true,  "a.bmp"         },
        /* 1*/ {"sub/b.bmp",              true,  "sub/b.bmp"     },
        /* 2*/ {"sub/up/c.bmp",           true,  "c.bmp"         }, // a link that stays inside
        /* 3*/ {"inside.bmp",             true,  "sub/target.bmp"}, // a last name that stays inside
        /* 4*/ {"../outside/victim",      false, ""              },
        /* 5*/ {"sub/../../outside/d.bmp",false, ""              },
        /* 6*/ {"absolute/victim",        false, ""              },
        /* 7*/ {"sub/relative/victim",    false, ""              },
        /* 8*/ {"sub/up/absolute/victim", false, ""              },
        /* 9*/ {"last.bmp",               false, ""              }, // the last name leads out
        /*10*/ {"/etc/passwd",            false, ""              },
    };
    // clang-format on
    const Bytes secret = {'s', 'e', 'c', 'r', 'e', 't'};
    probe::WriteBytes(victim, secret);
    int confined = open(box.c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(confined, 0);
    for (bool walked : {false, true}) {
        for (size_t row = 0; row < std::size(CASES); ++row) {
            SCOPED_TRACE(std::to_string(row) + (walked ? " walked" : " by the kernel"));
            const ConfinedCase& c = CASES[row];
            probe::WriteBytes(box + "/sub/target.bmp", {'o', 'l', 'd'}); // what inside.bmp leads to
            ConfineFileWrites(confined);
            if (walked) {
                LinoraFailNext(LINORA_FAULT_NO_OPENAT2);
            }
            int result = WriteBmp(c.path);
            ConfineFileWrites(-1);
            LinoraClearFaults();
            EXPECT_EQ(result, c.written ? BAR_OUT_OK : BAR_OUT_FILE_ERROR);
            if (c.written) {
                EXPECT_TRUE(IsBmp(probe::ReadBytes(box + "/" + c.file)));
            } else {
                char words[128] = "";
                FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, words, sizeof words,
                               nullptr);
                EXPECT_STREQ(words, "the name leads out of the output folder");
            }
        }
    }
    close(confined);
    EXPECT_EQ(probe::ReadBytes(victim), secret);
    EXPECT_EQ(probe::SiblingsOf(victim).size(), 1u);
    EXPECT_FALSE(fs::exists(outside + "/d.bmp"));
    EXPECT_TRUE(fs::is_symlink(box + "/inside.bmp"));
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

// Another user who may write the folder and watches it: every new entry but the target's own
// name and the links it makes itself is moved away and a link to victim put in its place, until
// it is killed.
pid_t StartSwapper(const std::string& folder, const std::string& target, const std::string& victim)
{
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    pid_t child = fork();
    if (child == 0) {
        int watch = inotify_init1(0);
        int dir = open(folder.c_str(), O_PATH | O_DIRECTORY);
        if (setgid(Nobody) != 0 || setuid(Nobody) != 0 || watch < 0 || dir < 0 ||
            inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
            _exit(99);
        }
        (void)!write(ready[1], "x", 1);
        alignas(inotify_event) char events[8192];
        for (int moved = 0;;) {
            ssize_t n = read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                struct stat info;
                if (event->len == 0 || target == event->name || std::strncmp(event->name, "moved.", 6) == 0 ||
                    (fstatat(dir, event->name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))) {
                    continue;
                }
                std::string away = "moved." + std::to_string(moved++);
                if (renameat(dir, event->name, dir, away.c_str()) == 0) {
                    (void)!symlinkat(victim.c_str(), dir, event->name);
                }
            }
        }
    }
    char byte = 0;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    close(ready[1]);
    return child;
}

// A user who may write the target's folder and swaps each name that appears in it for a link to
// a file of root's gets nothing: the file keeps its bytes and mode, the target stays a file.
TEST_F(Replace, AnotherUserSwappingNamesChangesNoOtherFile)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    fs::create_directory(In("private"));
    const std::string victim = In("private/victim");
    const Bytes secret = {'s', 'e', 'c', 'r', 'e', 't'};
    probe::WriteBytes(victim, secret);
    chmod(victim.c_str(), 0600);
    fs::create_directory(In("shared"));
    chmod(In("shared").c_str(), 0777);
    const std::string target = In("shared/out.bmp");
    probe::WriteBytes(target, {'o', 'l', 'd'});
    chmod(target.c_str(), 0644);

    pid_t swapper = StartSwapper(In("shared"), "out.bmp", victim);
    ASSERT_GT(swapper, 0);
    int written = 0;
    for (int round = 0; round < 200; ++round) {
        written += WriteBmp(target) == BAR_OUT_OK ? 1 : 0;
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_EQ(written, 200);
    EXPECT_EQ(probe::ReadBytes(victim), secret);
    EXPECT_EQ(ModeOf(victim) & 07777, 0600u);
    EXPECT_TRUE(S_ISREG(ModeOf(target))) << "the target became a link";
    EXPECT_TRUE(IsBmp(probe::ReadBytes(target)));
    EXPECT_EQ(ModeOf(target) & 07777, 0644u);
}

// A folder of the path flipped between two others while files are written through it (a
// current -> releases/N link): each write is made and named in the one folder it opened, so
// every write succeeds and nothing is left in either.
TEST_F(Replace, FolderFlippedDuringWritesLeavesNothingBehind)
{
    for (const char* release : {"releases1", "releases2"}) {
        fs::create_directory(In(release));
        probe::WriteBytes(In(std::string(release) + "/picture.bmp"), {'o', 'l', 'd'});
    }
    fs::create_directory_symlink("releases1", In("current"));
    std::atomic<bool> writing{true};
    std::thread flipper([&] {
        for (int n = 0; writing; ++n) {
            const std::string next = In("current.next");
            fs::remove(next);
            fs::create_directory_symlink(n % 2 == 0 ? "releases2" : "releases1", next);
            fs::rename(next, In("current"));
        }
    });
    int failed = 0;
    for (int round = 0; round < 300; ++round) {
        failed += WriteBmp(In("current/picture.bmp")) == BAR_OUT_OK ? 0 : 1;
    }
    writing = false;
    flipper.join();
    EXPECT_EQ(failed, 0);
    for (const char* release : {"releases1", "releases2"}) {
        const std::string picture = In(std::string(release) + "/picture.bmp");
        EXPECT_EQ(probe::SiblingsOf(picture).size(), 1u) << release << ": a temporary was left";
        EXPECT_TRUE(IsBmp(probe::ReadBytes(picture))) << release;
    }
}

// An ACL as the kernel stores it (system.posix_acl_access): version 2, then tag, permissions
// and id of each entry, sorted by tag.
std::string Acl(std::initializer_list<std::tuple<uint16_t, uint16_t, uint32_t>> entries)
{
    std::string acl = {2, 0, 0, 0};
    for (auto [tag, perm, id] : entries) {
        const unsigned char entry[8] = {static_cast<unsigned char>(tag), static_cast<unsigned char>(tag >> 8),
                                        static_cast<unsigned char>(perm), 0,
                                        static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8),
                                        static_cast<unsigned char>(id >> 16), static_cast<unsigned char>(id >> 24)};
        acl.append(reinterpret_cast<const char*>(entry), sizeof entry);
    }
    return acl;
}

// The value of an extended attribute, or "(none)".
std::string Attribute(const std::string& path, const char* name)
{
    char value[256];
    ssize_t n = lgetxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<size_t>(n));
}

constexpr uint16_t UserObj = 0x01, User = 0x02, GroupObj = 0x04, Mask = 0x10, Other = 0x20;
constexpr uint32_t Undefined = 0xFFFFFFFF;

// A replaced file keeps its extended attributes and its ACL, so that access is never wider after
// a write: a group that could not write the file still cannot. The folder's default ACL does not
// reach a file that had none.
TEST_F(Replace, AttributesAndAclAreKept)
{
    const std::string target = In("acl.bmp");
    probe::WriteBytes(target, {'o', 'l', 'd'});
    const std::string acl = Acl({{UserObj, 6, Undefined}, {User, 6, 1000}, {GroupObj, 0, Undefined},
                                 {Mask, 6, Undefined}, {Other, 0, Undefined}});
    if (setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        setxattr(target.c_str(), "user.origin", "label 42", 8, 0) != 0) {
        GTEST_SKIP() << "the test folder's file system keeps no ACLs or user attributes: " << std::strerror(errno);
    }
    const std::string stored = Attribute(target, "system.posix_acl_access");
    ASSERT_EQ(WriteBmp(target), BAR_OUT_OK);
    EXPECT_TRUE(IsBmp(probe::ReadBytes(target)));
    EXPECT_EQ(Attribute(target, "system.posix_acl_access"), stored);
    EXPECT_EQ(Attribute(target, "user.origin"), "label 42");
    EXPECT_EQ(ModeOf(target) & 07777, 0660u) << "group bits are the ACL's mask";

    const std::string inherit = Acl({{UserObj, 7, Undefined}, {User, 7, 1000}, {GroupObj, 7, Undefined},
                                     {Mask, 7, Undefined}, {Other, 7, Undefined}});
    ASSERT_EQ(setxattr(folder.c_str(), "system.posix_acl_default", inherit.data(), inherit.size(), 0), 0);
    const std::string plain = In("plain.bmp");
    probe::WriteBytes(plain, {'o', 'l', 'd'});
    removexattr(plain.c_str(), "system.posix_acl_access");
    chmod(plain.c_str(), 0600);
    ASSERT_EQ(WriteBmp(plain), BAR_OUT_OK);
    EXPECT_EQ(Attribute(plain, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(ModeOf(plain) & 07777, 0600u);
}

// A file with several names is one file: every name shows the new picture, as cp and editors
// leave it.
TEST_F(Replace, HardLinkedFileStaysOneFile)
{
    const std::string target = In("linked.bmp"), other = In("other-name.bmp");
    probe::WriteBytes(target, {'o', 'l', 'd'});
    ASSERT_EQ(link(target.c_str(), other.c_str()), 0);
    ASSERT_EQ(WriteBmp(target), BAR_OUT_OK);
    struct stat a = {}, b = {};
    stat(target.c_str(), &a);
    stat(other.c_str(), &b);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);
    EXPECT_TRUE(IsBmp(probe::ReadBytes(other)));
    EXPECT_EQ(probe::SiblingsOf(target).size(), 1u);
}

// Another user's file that this caller may write is rewritten in place, so that it keeps its
// owner: in a folder the caller owns, and in a sticky folder like /tmp, where no other user's
// file may be replaced.
TEST_F(Replace, AnotherUsersWritableFileKeepsItsOwner)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    struct FolderCase {
        uid_t owner;
        mode_t mode;
    };
    for (FolderCase c : {FolderCase{Nobody, 0755}, FolderCase{0, 01777}}) {
        SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.mode));
        const std::string shared = In("shared" + std::to_string(c.mode));
        fs::create_directory(shared);
        ASSERT_EQ(chown(shared.c_str(), c.owner, c.owner), 0);
        chmod(shared.c_str(), c.mode);
        const std::string roots = shared + "/roots.bmp";
        probe::WriteBytes(roots, {'o', 'l', 'd'});
        chmod(roots.c_str(), 0666);
        EXPECT_EQ(AsNobody([&] { return WriteBmp(roots); }), BAR_OUT_OK);
        struct stat info = {};
        stat(roots.c_str(), &info);
        EXPECT_EQ(info.st_uid, 0u);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_TRUE(IsBmp(probe::ReadBytes(roots)));
        EXPECT_EQ(probe::SiblingsOf(roots).size(), 1u);
    }
}

// In a sticky folder anyone may write (as /tmp), a link is followed only where the kernel's
// protection of such folders would follow it: the follower's own or the folder owner's. Another
// user's link there is refused with the reason and what it names is left alone, whatever the
// system's own setting; another user's file there becomes root's own when root writes it.
TEST_F(Replace, SharedStickyFolderKeepsOtherUsersOut)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const std::string victim = In("victim"), reference = In("reference.bmp");
    probe::WriteBytes(victim, {'s', 'e', 'c', 'r', 'e', 't'});
    ASSERT_EQ(WriteBmp(reference), BAR_OUT_OK);
    struct LinkCase {
        uid_t folderOwner, linkOwner;
        bool followed;
    };
    // clang-format off
    constexpr LinkCase CASES[] = {
        /* 0*/ {0,      Nobody, false}, // another user's link in root's /tmp
        /* 1*/ {0,      0,      true }, // the follower's own
        /* 2*/ {Nobody, Nobody, true }, // the folder owner's
    };
    // clang-format on
    for (size_t row = 0; row < std::size(CASES); ++row) {
        SCOPED_TRACE(row);
        const LinkCase& c = CASES[row];
        const std::string shared = In("shared" + std::to_string(row)), link = shared + "/label.bmp";
        fs::create_directory(shared);
        ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        chmod(shared.c_str(), 01777);
        fs::create_symlink(victim, link);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WriteBmp(link), c.followed ? BAR_OUT_OK : BAR_OUT_FILE_ERROR);
        char words[160] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, words, sizeof words, nullptr);
        EXPECT_EQ(std::string(words).find("is not followed") != std::string::npos, !c.followed) << words;
        EXPECT_EQ(probe::ReadBytes(victim) == probe::ReadBytes(reference), c.followed);
        EXPECT_TRUE(fs::is_symlink(link));
        probe::WriteBytes(victim, {'s', 'e', 'c', 'r', 'e', 't'});
    }
    // A file another user planted in the shared folder, its mode open to all and set-user-ID, is
    // replaced by root's own with root's default mode: the planter keeps no hold on it.
    const std::string planted = In("shared0/planted.bmp");
    probe::WriteBytes(planted, {'o', 'l', 'd'});
    ASSERT_EQ(chown(planted.c_str(), Nobody, Nobody), 0);
    chmod(planted.c_str(), 04777);
    mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(WriteBmp(planted), BAR_OUT_OK);
    struct stat info = {};
    stat(planted.c_str(), &info);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(probe::ReadBytes(planted), probe::ReadBytes(reference));
}

// A picture beyond the process's file size limit is refused before a byte is written: a file
// rewritten in place (two names) keeps its old picture, no new file appears, and the process is
// not ended by SIGXFSZ, which it does not ignore here.
TEST_F(Replace, FileSizeLimitRefusesBeforeAByteChanges)
{
    const std::string target = In("two-names.bmp"), other = In("other.bmp"), fresh = In("new.bmp");
    const Bytes old(3000, 'o');
    probe::WriteBytes(target, old);
    ASSERT_EQ(link(target.c_str(), other.c_str()), 0);
    int status = InChild(
        [] {
            struct rlimit limit = {8192, 8192};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [&] {
            auto big = [](const std::string& path) {
                return BarToBmp(path.c_str(), "A", BAR_NO_LABEL, 2000, 400, 1000, 500, BAR_3OF9);
            };
            bool refused = big(target) == BAR_OUT_FILE_ERROR && GetLastError() == ERROR_FILE_TOO_LARGE;
            return refused && big(fresh) == BAR_OUT_FILE_ERROR && WriteBmp(target) == BAR_OUT_OK ? 0 : 1;
        },
        98);
    EXPECT_EQ(status, 0) << "98: no limit could be set; 1: a write beyond the limit was not refused";
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(IsBmp(probe::ReadBytes(other))) << "the small picture within the limit is written";
}

// Where a file is rewritten in place (here: a folder that takes no new files) and the disk has
// no room for the new picture, the write fails before a byte of the old one changes.
TEST_F(Replace, InPlaceOnAFullDiskLeavesTheFileAsItWas)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a small file system";
    }
    const std::string disk = In("disk");
    fs::create_directory(disk);
    const Bytes old(3000, 'o');
    // In a child with mounts of its own, so that nothing is left mounted.
    int status = AsRootInOwnMounts([&] {
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
            return 98;
        }
        const std::string shared = disk + "/shared", target = shared + "/picture.bmp";
        mkdir(shared.c_str(), 0777);
        probe::WriteBytes(target, old);
        chmod(target.c_str(), 0666);
        int filler = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        std::vector<char> block(4096, 'f');
        while (write(filler, block.data(), block.size()) > 0) {
        }
        close(filler);
        chmod(shared.c_str(), 0555);
        // As the file system reserves room ahead, and as one that cannot (the new picture's tail
        // is written first, and taken back).
        for (bool reserves : {true, false}) {
            int result = AsNobody([&] {
                if (!reserves) {
                    LinoraFailNext(LINORA_FAULT_NO_RESERVE);
                }
                return BarToBmp(target.c_str(), "A", BAR_NO_LABEL, 2000, 400, 1000, 500, BAR_3OF9);
            });
            if (result != BAR_OUT_FILE_ERROR || probe::ReadBytes(target) != old) {
                return 1;
            }
        }
        return 0;
    });
    if (status == NoOwnMounts) {
        GTEST_SKIP() << "no mount namespace of its own here (a chroot?)";
    }
    EXPECT_EQ(status, 0) << "98: no tmpfs; 1: the write succeeded or changed the old picture";
}

// A file mounted over the target's name (a bind mount, as containers get their files) cannot be
// replaced; it is written in place, so the mounted file gets the picture.
TEST_F(Replace, BindMountedFileIsWrittenInPlace)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount";
    }
    const std::string source = In("source.bmp"), target = In("mounted.bmp");
    probe::WriteBytes(source, {'o', 'l', 'd'});
    probe::WriteBytes(target, {'t', 'o', 'p'});
    int status = AsRootInOwnMounts([&] {
        if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return 98;
        }
        return WriteBmp(target) == BAR_OUT_OK && IsBmp(probe::ReadBytes(target)) ? 0 : 1;
    });
    if (status == NoOwnMounts) {
        GTEST_SKIP() << "no mount namespace of its own here (a chroot?)";
    }
    EXPECT_EQ(status, 0) << "98: no bind mount; 1: the write failed";
    EXPECT_TRUE(IsBmp(probe::ReadBytes(source)));
}

// Without /proc (a build sandbox or a bare chroot) a nameless file cannot be named: files are
// made and replaced under a staging name instead.
TEST_F(Replace, FilesAreWrittenWithoutProc)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to hide /proc";
    }
    const std::string target = In("no-proc.bmp");
    int status = AsRootInOwnMounts([&] {
        if (mount("tmpfs", "/proc", "tmpfs", 0, nullptr) != 0) {
            return 98;
        }
        bool made = WriteBmp(target) == BAR_OUT_OK, replaced = WriteBmp(target) == BAR_OUT_OK;
        // A relative link is followed from its own folder, which needs no /proc either.
        fs::create_directories(In("links/real"));
        fs::create_symlink("real/linked.bmp", In("links/relative.bmp"));
        probe::WriteBytes(In("links/real/linked.bmp"), {'o', 'l', 'd'});
        bool linked = WriteBmp(In("links/relative.bmp")) == BAR_OUT_OK &&
                      IsBmp(probe::ReadBytes(In("links/real/linked.bmp")));
        return made && replaced && linked && IsBmp(probe::ReadBytes(target)) ? 0 : 1;
    });
    if (status == NoOwnMounts) {
        GTEST_SKIP() << "no mount namespace of its own here (a chroot?)";
    }
    EXPECT_EQ(status, 0) << "98: /proc could not be hidden; 1: a write failed";
    EXPECT_EQ(probe::SiblingsOf(target).size(), 1u) << "a temporary was left";
}

// This process's own streams are written through the descriptor as given: a log opened for
// appending keeps its earlier lines and stays the same file.
TEST_F(Replace, OwnStreamsAreWrittenThroughTheirDescriptor)
{
    const std::string log = In("app.log");
    probe::WriteBytes(log, {'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n'});
    int fd = open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    struct stat before = {}, after = {};
    stat(log.c_str(), &before);
    const std::string reference = In("reference.bmp");
    ASSERT_EQ(WriteBmp(reference), BAR_OUT_OK);
    Bytes expected = probe::ReadBytes(log);
    for (const std::string& path : {"/proc/self/fd/" + std::to_string(fd), "/dev/fd/" + std::to_string(fd),
                                    std::string("/dev/stdout")}) {
        int saved = dup(1);
        if (path == "/dev/stdout") {
            dup2(fd, 1);
        }
        int result = WriteBmp(path);
        dup2(saved, 1);
        close(saved);
        EXPECT_EQ(result, BAR_OUT_OK) << path;
        Bytes picture = probe::ReadBytes(reference);
        expected.insert(expected.end(), picture.begin(), picture.end());
    }
    close(fd);
    stat(log.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the log was replaced";
    EXPECT_EQ(probe::ReadBytes(log), expected);
}

// The names in a folder, "." and ".." aside.
size_t EntriesIn(const std::string& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A batch's writes share their folders, each opened once with one private staging folder where
// others may change its names: in a folder anyone may write, sticky or not, a replaced file keeps
// its mode, group and attributes, a new one gets the caller's default mode, another user's link
// in the sticky one, a socket and a pipe nobody reads are refused whether the name before was new
// or taken, and nothing of the batch is left once it ends.
TEST_F(Replace, BatchWritesKeepWhatEachFileHasAndRefuseWhatIsPlanted)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to plant another user's link";
    }
    struct Step {
        const char* name;
        bool written;
        bool stickyOnly;
    };
    // clang-format off
    constexpr Step STEPS[] = {
        /* 0*/ {"new.bmp",  true,  false},
        /* 1*/ {"link.bmp", false, true }, // another user's link, after a new name
        /* 2*/ {"kept.bmp", true,  false},
        /* 3*/ {"sock.bmp", false, false}, // after a name that was taken
        /* 4*/ {"kept.bmp", true,  false},
        /* 5*/ {"pipe.bmp", false, false},
        /* 6*/ {"new.bmp",  true,  false},
    };
    // clang-format on
    const std::string victim = In("victim");
    const Bytes secret = {'s', 'e', 'c', 'r', 'e', 't'};
    probe::WriteBytes(victim, secret);
    mode_t mask = umask(022);
    umask(mask);
    for (mode_t folderMode : std::initializer_list<mode_t>{0777, 01777}) {
        SCOPED_TRACE(folderMode == 0777 ? "0777" : "01777");
        const std::string shared = In("shared" + std::to_string(folderMode));
        fs::create_directory(shared);
        chmod(shared.c_str(), folderMode);
        const std::string kept = shared + "/kept.bmp";
        probe::WriteBytes(kept, {'o', 'l', 'd'});
        ASSERT_EQ(chown(kept.c_str(), 0, Nobody), 0);
        chmod(kept.c_str(), 0640);
        const bool attributes = setxattr(kept.c_str(), "user.origin", "label 42", 8, 0) == 0;
        fs::create_symlink(victim, shared + "/link.bmp");
        ASSERT_EQ(lchown((shared + "/link.bmp").c_str(), Nobody, Nobody), 0);
        ASSERT_EQ(mkfifo((shared + "/pipe.bmp").c_str(), 0600), 0);
        int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s/sock.bmp", shared.c_str());
        ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        BeginFileBatch();
        for (size_t row = 0; row < std::size(STEPS); ++row) {
            const Step& step = STEPS[row];
            if (!step.stickyOnly || folderMode == 01777) {
                EXPECT_EQ(WriteBmp(shared + "/" + step.name), step.written ? BAR_OUT_OK : BAR_OUT_FILE_ERROR) << row;
            }
        }
        EndFileBatch();
        close(listener);
        struct stat info = {};
        ASSERT_EQ(stat(kept.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(info.st_gid, Nobody);
        EXPECT_TRUE(IsBmp(probe::ReadBytes(kept)));
        if (attributes) {
            EXPECT_EQ(Attribute(kept, "user.origin"), "label 42");
        }
        EXPECT_EQ(ModeOf(shared + "/new.bmp") & 07777, 0666u & ~mask);
        EXPECT_TRUE(S_ISFIFO(ModeOf(shared + "/pipe.bmp")) && S_ISSOCK(ModeOf(shared + "/sock.bmp")));
        EXPECT_EQ(EntriesIn(shared), 5u) << "kept, new, link, pipe and socket, and no staging folder";
        EXPECT_EQ(probe::ReadBytes(victim), secret);
    }
}

// A failed write says the system's reason.
TEST_F(Replace, FailuresSayTheSystemsReason)
{
    struct ReasonCase {
        std::string path;
        const char* words;
    };
    for (const ReasonCase& c : {ReasonCase{"", "No such file or directory"}, ReasonCase{folder + "/", "Is a directory"},
                                ReasonCase{folder, "Is a directory"},
                                ReasonCase{In("missing/new.bmp"), "No such file or directory"}}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WriteBmp(c.path), BAR_OUT_FILE_ERROR) << c.path;
        char words[128] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, words, sizeof words, nullptr);
        EXPECT_STREQ(words, c.words) << c.path;
    }
}

// A file in a folder whose full path is longer than the system's path limit is made and replaced
// by a relative name: nothing asks for the full path.
TEST_F(Replace, FolderDeeperThanThePathLimitIsWrittenIn)
{
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    const std::string level(200, 'd');
    int depth = 0;
    for (; depth < 25 && mkdir(level.c_str(), 0700) == 0 && chdir(level.c_str()) == 0; ++depth) {
    }
    int result = WriteBmp("deep.bmp") == BAR_OUT_OK ? WriteBmp("deep.bmp") : BAR_OUT_FILE_ERROR;
    bool whole = IsBmp(probe::ReadBytes("deep.bmp"));
    unlink("deep.bmp");
    for (; depth > 0 && chdir("..") == 0 && rmdir(level.c_str()) == 0; --depth) {
    }
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(result, BAR_OUT_OK);
    EXPECT_TRUE(whole);
}

} // namespace
