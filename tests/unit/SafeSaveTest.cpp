// Saving over files safely, and opening only regular files.
#include <filesystem>
#include <fstream>
#include <set>

#include "TestSupport.h"
#include "core/SafeFile.h"
#include "core/TextLines.h"

#ifndef _WIN32
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mrv::test {
namespace {

namespace fs = std::filesystem;

// Lists only the directory's own entries, not its subfolders, as UTF-8 names in a set, so the
// tests can compare a folder's whole contents regardless of the order they are listed in and see
// at once whether a save left any stray file behind.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(Utf8FromPath(entry.path().filename()));
    return names;
}

// Binary mode keeps "\r\n" as written. The temporary stream is closed at the end of the statement,
// so the bytes are on disk before the next line reads or saves over them.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The old text is longer than the new one, so an equal result proves none of its tail survives.
// "s.mvs.tmp0" is a file of the user's sitting at a name a temporary file could take, and it must
// come through untouched.
TEST(SafeSave, ReplacesTheFileWholeAndLeavesNothingBeside) {
    TempDir dir;
    Write(dir.file("s.mvs"), "old text that is longer\r\n");
    Write(dir.file("s.mvs.tmp0"), "the user's own file");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.path() + "s.mvs", "new\r\n", &error)) << error;
    // An empty text still creates the file, with zero bytes.
    ASSERT_TRUE(WriteFileAtomically(dir.path() + "fresh.mvs", "", &error)) << error;
    EXPECT_EQ(ReadWholeFile(dir.file("s.mvs")), "new\r\n");
    EXPECT_EQ(ReadWholeFile(dir.file("fresh.mvs")), "");
    EXPECT_EQ(ReadWholeFile(dir.file("s.mvs.tmp0")), "the user's own file");
    // Exactly the three names: no temporary file remains beside either save.
    EXPECT_EQ(Names(fs::path(dir.path())), (std::set<std::string>{"fresh.mvs", "s.mvs", "s.mvs.tmp0"}));
}

// Each failure leaves the old file as it was and no temporary file behind.
TEST(SafeSave, RefusalsKeepTheOldFileAndLeaveNoTemporaryFile) {
    TempDir dir;
    fs::create_directory(dir.file("folder.mvs"));
    Write(dir.file("readonly.mvs"), "kept");
    fs::permissions(dir.file("readonly.mvs"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        std::string name;
        std::string reason;  // part of the reason given
    };
    // Three ways to fail: the target is a folder, the target has only read bits, or its parent
    // folder does not exist.
    const Case cases[] = {
        {"folder.mvs", "directory"},
        {"readonly.mvs", ""},  // the system's words for a denied permission
        {"missing/x.mvs", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(dir.path() + c.name, "new", &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // std::string::find("") returns 0, never npos, so a case with an empty reason only demands
        // that some error text was given.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_EQ(ReadWholeFile(dir.file("readonly.mvs")), "kept");
    // Only the two entries made above are left: no failed save leaves a temporary file in the
    // folder.
    EXPECT_EQ(Names(fs::path(dir.path())), (std::set<std::string>{"folder.mvs", "readonly.mvs"}));
    // The save did not create anything inside the folder that stood at the target name.
    EXPECT_TRUE(fs::is_empty(dir.file("folder.mvs")));
    fs::permissions(dir.file("readonly.mvs"), fs::perms::owner_write, fs::perm_options::add);  // removable again
}

#ifndef _WIN32

// lstat rather than stat, so a symbolic link reports its own mode and not its target's. The mask
// keeps the permission, setuid, setgid and sticky bits and drops the file type. If lstat fails,
// the zeroed struct gives 0.
mode_t Mode(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// Links planted at every name a save might have used for its temporary file
// point at a file of the user's; none of them is followed or removed.
TEST(SafeSave, FollowsNoLinkPlantedBesideTheTarget) {
    TempDir dir;
    Write(dir.file("victim"), "precious");
    Write(dir.file("x.mvs"), "old");
    // Six likely names plus the ten numbered ones added on the next line make 16 planted links,
    // all aimed at "victim".
    std::vector<std::string> planted = {"x.mvs.tmp", "x.mvs~", ".x.mvs.tmp", ".x.mvs.swp", "x.mvs.new", "x.tmp"};
    for (int i = 0; i < 10; ++i) planted.push_back("x.mvs.tmp" + std::to_string(i));
    for (const std::string& name : planted) fs::create_symlink(dir.file("victim"), dir.file(name));
    // Three saves in a row, so any name a later save might choose is tried against the links as
    // well.
    for (int save = 0; save < 3; ++save) ASSERT_TRUE(WriteFileAtomically(dir.path() + "x.mvs", "new"));
    EXPECT_EQ(ReadWholeFile(dir.file("x.mvs")), "new");
    EXPECT_EQ(ReadWholeFile(dir.file("victim")), "precious");
    // Each link is still a link: no save renamed a file over it or deleted it.
    for (const std::string& name : planted) EXPECT_TRUE(fs::is_symlink(dir.file(name))) << name;
    // 16 links plus "victim" and "x.mvs" make 18 entries; any extra one would be a leftover
    // temporary file.
    EXPECT_EQ(Names(fs::path(dir.path())).size(), planted.size() + 2);
}

TEST(SafeSave, KeepsTheModeOfAReplacedFileAndGivesANewOneTheUmasks) {
    TempDir dir;
    // 0200 leaves the owner no read bit, yet the save must still succeed and keep that mode.
    for (const mode_t mode : {0600, 0640, 0604, 0755, 0200}) {
        // The mode is written in decimal, so 0600 gives the name "m384".
        const fs::path p = dir.file("m" + std::to_string(mode));
        Write(p, "old");
        ::chmod(p.c_str(), mode);
        ASSERT_TRUE(WriteFileAtomically(p.string(), "new"));
        EXPECT_EQ(Mode(p), mode) << std::oct << mode;
    }
    for (const mode_t mask : {022, 077, 002}) {
        const mode_t before = ::umask(mask);
        const fs::path p = dir.file("new" + std::to_string(mask));
        ASSERT_TRUE(WriteFileAtomically(p.string(), "new"));
        ::umask(before);
        // A file that did not exist before gets 0666 minus the umask: 022 gives 0644, 077 gives
        // 0600, and 002 gives 0664.
        EXPECT_EQ(Mode(p), 0666 & ~mask) << std::oct << mask;
    }
}

// The link stays a link and the file it ends at gets the text, whether the
// link is absolute, relative to its own folder, or one of a chain.
TEST(SafeSave, SavesThroughALinkToItsTarget) {
    TempDir dir;
    fs::create_directory(dir.file("real"));
    fs::create_directory(dir.file("links"));
    Write(dir.file("real/t.mvs"), "old");
    ::chmod(dir.file("real/t.mvs").c_str(), 0640);
    fs::create_symlink(dir.file("real/t.mvs"), dir.file("abs.mvs"));
    // The relative target resolves from "links", the link's own folder, not from the process's
    // working directory.
    fs::create_symlink("../real/t.mvs", dir.file("links/rel.mvs"));
    // A chain of two links: chain.mvs leads to links/rel.mvs, which leads to ../real/t.mvs.
    fs::create_symlink("links/rel.mvs", dir.file("chain.mvs"));
    // A dangling link whose relative target is resolved inside "real".
    fs::create_symlink("new.mvs", dir.file("real/dangling.mvs"));
    for (const char* link : {"abs.mvs", "links/rel.mvs", "chain.mvs"}) {
        std::string error;
        // Each save writes the link's own name, so every pass can tell its text apart from the one
        // before.
        ASSERT_TRUE(WriteFileAtomically(dir.path() + link, link, &error)) << link << ": " << error;
        EXPECT_TRUE(fs::is_symlink(dir.file(link))) << link;
        EXPECT_EQ(ReadWholeFile(dir.file("real/t.mvs")), link);
        EXPECT_EQ(Mode(dir.file("real/t.mvs")), 0640u) << link;
    }
    // Saving through the dangling link creates the file it names, in the link's folder, and leaves
    // the link in place.
    ASSERT_TRUE(WriteFileAtomically(dir.path() + "real/dangling.mvs", "made"));
    EXPECT_TRUE(fs::is_symlink(dir.file("real/dangling.mvs")));
    EXPECT_EQ(ReadWholeFile(dir.file("real/new.mvs")), "made");
    EXPECT_EQ(Names(dir.file("real")), (std::set<std::string>{"dangling.mvs", "new.mvs", "t.mvs"}));

    fs::create_symlink("loop2", dir.file("loop1"));
    fs::create_symlink("loop1", dir.file("loop2"));
    // Two links that point at each other never reach a file, so the save fails and the first link
    // is left as a link.
    EXPECT_FALSE(WriteFileAtomically(dir.path() + "loop1", "x"));
    EXPECT_TRUE(fs::is_symlink(dir.file("loop1")));
}

// A write that fails half-way (here the file size limit, as a full disk
// would) keeps the old file and removes what was written.
TEST(SafeSave, AFailedWriteRemovesTheTemporaryFile) {
    TempDir dir;
    Write(dir.file("s.mvs"), "old");
    // RLIMIT_FSIZE caps the size of any file this process writes, here at 4096 bytes.
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    // Going over the cap raises SIGXFSZ, which by default ends the process. Ignoring the signal
    // makes the write fail with an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // 100000 bytes is well past the 4096-byte cap, so the write fails part way through.
    const bool saved = WriteFileAtomically(dir.path() + "s.mvs", std::string(100000, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadWholeFile(dir.file("s.mvs")), "old");
    EXPECT_EQ(Names(fs::path(dir.path())), std::set<std::string>{"s.mvs"});
}

// Root may write any file; the checks that keep a user off another's file are
// run as an unprivileged user for the moment.
class AsNobody {
public:
    // The class switches only when the process's effective user is root. The group is changed
    // first, because once the effective user is no longer root, setegid would be refused.
    AsNobody() : active_(::geteuid() == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0) {}
    // The user is restored before the group, since setegid(0) needs root again. seteuid(0) is
    // allowed because the saved set-user-ID is still 0.
    ~AsNobody() {
        if (active_) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    bool active() const { return active_; }

private:
    bool active_;
};

TEST(SafeSave, KeepsTheOwnerAndRefusesAFileTheUserMayNotWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files as another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);  // anyone may make and rename files here
    const fs::path others = dir.file("others.mvs");
    Write(others, "theirs");
    ::chown(others.c_str(), 65534, 65534);
    ::chmod(others.c_str(), 0640);
    // Root saves over a file that belongs to user and group 65534. The checks below expect the
    // replacement to keep that owner, group and mode rather than become root's.
    ASSERT_TRUE(WriteFileAtomically(others.string(), "root's"));
    struct stat st {};
    ::stat(others.c_str(), &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const fs::path roots = dir.file("roots.mvs");
    Write(roots, "root's own");
    ::chmod(roots.c_str(), 0644);
    std::string error;
    bool saved;
    {
        // For this scope the effective user and group are 65534; the destructor switches back to
        // root before the checks below.
        AsNobody nobody;
        ASSERT_TRUE(nobody.active());
        saved = WriteFileAtomically(roots.string(), "nobody's", &error);
    }
    EXPECT_FALSE(saved);
    // The error is exactly the system's text for EACCES, even though the writable folder would
    // have allowed a new file to be renamed over this one.
    EXPECT_EQ(error, std::strerror(EACCES));
    EXPECT_EQ(ReadWholeFile(roots), "root's own");
    EXPECT_EQ(Names(fs::path(dir.path())), (std::set<std::string>{"others.mvs", "roots.mvs"}));
}

// In a shared sticky folder (/tmp) a link of another user's is not followed,
// as the system itself would not: it could aim the save at any file of ours.
TEST(SafeSave, FollowsNoOtherUsersLinkInASharedStickyFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a link as another user";
    TempDir dir;
    fs::create_directory(dir.file("shared"));
    ::chmod(dir.file("shared").c_str(), 01777);
    Write(dir.file("victim"), "precious");
    fs::create_symlink(dir.file("victim"), dir.file("shared/x.mvs"));
    fs::create_symlink(dir.file("victim"), dir.file("shared/mine.mvs"));
    // lchown changes the owner of the link itself, not of "victim".
    ASSERT_EQ(::lchown(dir.file("shared/x.mvs").c_str(), 65534, 65534), 0);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.path() + "shared/x.mvs", "overwritten", &error));
    EXPECT_EQ(error, std::strerror(EACCES));
    EXPECT_EQ(ReadWholeFile(dir.file("victim")), "precious");
    // A link owned by the user who saves is followed, even in the sticky folder.
    ASSERT_TRUE(WriteFileAtomically(dir.path() + "shared/mine.mvs", "ours", &error)) << error;
    EXPECT_EQ(ReadWholeFile(dir.file("victim")), "ours");
    // Both links remain and no temporary file was left in the shared folder.
    EXPECT_EQ(Names(dir.file("shared")), (std::set<std::string>{"mine.mvs", "x.mvs"}));
}

// A FIFO opens at once or not at all: a blocking open would wait here for ever
// (the alarm ends the test program instead).
TEST(OpenRegularFile, RefusesAFifoADeviceAndAFolderWithoutWaiting) {
    TempDir dir;
    const fs::path fifo = dir.file("log.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::alarm(20);
    for (const OpenFor purpose : {OpenFor::Read, OpenFor::Append, OpenFor::AppendExisting}) {
        // Each purpose is tried on a FIFO, a device and a folder: nine refusals in all.
        for (const std::string& path : {fifo.string(), std::string("/dev/null"), dir.path()}) {
            std::string error;
            std::FILE* f = OpenRegularFile(path, purpose, &error);
            EXPECT_EQ(f, nullptr) << path;
            if (f) std::fclose(f);
            EXPECT_FALSE(error.empty()) << path;
        }
    }
    std::vector<std::string> lines;
    std::string error;
    EXPECT_FALSE(ReadLines(fifo.string(), lines, &error));
    EXPECT_FALSE(WriteFileAtomically(fifo.string(), "x", &error));
    ::alarm(0);
    // The error here is the one left by the WriteFileAtomically call just above, which overwrote
    // the one from ReadLines.
    EXPECT_EQ(error, "is not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

using FifoLog = EngineTest;

TEST_F(FifoLog, IsNeitherOpenedNorWaitedForAndTheWindowStillGetsTheLine) {
    // A FIFO stands at log.txt in the fixture's folder. The header write must report that it is
    // not a regular file, yet the logged line must still reach view.logLines.
    ASSERT_EQ(::mkfifo(dir.file("log.txt").c_str(), 0600), 0);
    ::alarm(20);
    std::string error;
    EXPECT_FALSE(engine->log().WriteSessionHeader(&error));
    engine->log().DoLogWrite("shown all the same");
    ::alarm(0);
    EXPECT_EQ(error, "is not a regular file");
    EXPECT_EQ(view.logLines.size(), 1u);
}

#endif

TEST(OpenRegularFile, AppendsToARegularFileAndCreatesOnlyWhenAsked) {
    TempDir dir;
    const std::string path = dir.path() + "log.txt";
    // AppendExisting neither creates the file nor returns a handle when the file is missing.
    EXPECT_EQ(OpenRegularFile(path, OpenFor::AppendExisting), nullptr);
    EXPECT_FALSE(fs::exists(dir.file("log.txt")));
    // The first pass (Append) creates the file and the second (AppendExisting) appends to it, so
    // the file ends up holding two lines.
    for (const OpenFor purpose : {OpenFor::Append, OpenFor::AppendExisting}) {
        std::FILE* f = OpenRegularFile(path, purpose);
        ASSERT_NE(f, nullptr);
        std::fputs("line\n", f);
        std::fclose(f);
    }
    std::FILE* f = OpenRegularFile(path, OpenFor::Read);
    ASSERT_NE(f, nullptr);
    char buf[32] = {};
    // Two "line\n" of 5 bytes each give 10. The buffer was zero-filled, so it stays NUL-terminated
    // for the std::string below.
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 10u);
    std::fclose(f);
    EXPECT_EQ(std::string(buf), "line\nline\n");
}

}  // namespace
}  // namespace mrv::test
