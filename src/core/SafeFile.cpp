#include "core/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>

#include "core/FilePath.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mrv {
namespace {

constexpr char kIsDirectory[] = "is a directory";
constexpr char kNotRegular[] = "is not a regular file";

// A link that leads to a link and so on is followed this far, as the kernel does.
constexpr int kMaxLinkHops = 40;
// Names already taken (or planted) are passed over; this many in a row is no chance.
constexpr int kTempNameTries = 100;
// The part of the target's name kept in the temporary file's, which must fit
// the system's limit on one name.
constexpr size_t kTempNameStem = 64;

void SetError(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
}

// Sixteen hexadecimal digits from the system's random source.
std::string RandomTag() {
    static thread_local std::random_device device;
    const uint64_t value = (static_cast<uint64_t>(device()) << 32) ^ device();
    static const char digits[] = "0123456789abcdef";
    std::string tag(16, '0');
    for (int i = 0; i < 16; ++i) tag[static_cast<size_t>(i)] = digits[(value >> (4 * i)) & 0xF];
    return tag;
}

}  // namespace

std::string SaveFailedText(const std::string& file, const std::string& reason) {
    return "Не удалось сохранить файл " + file + ": " + reason;
}

#ifdef _WIN32

namespace {

std::string SystemReason(DWORD code) {
    std::string text = std::system_category().message(static_cast<int>(code));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

// The file a save replaces: the path, or the file its links end at.
bool FinalTarget(std::filesystem::path& target, std::string& reason) {
    namespace fs = std::filesystem;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return true;
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) {
            reason = ec.message();
            return false;
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    reason = SystemReason(ERROR_CANT_RESOLVE_FILENAME);
    return false;
}

// Whether the existing file at target may be replaced: a regular file that is
// not read-only and that this user may open for writing.
bool MayReplace(const std::filesystem::path& target, DWORD attributes, std::string& reason) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        reason = kIsDirectory;
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        reason = SystemReason(ERROR_ACCESS_DENIED);
        return false;
    }
    HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        reason = SystemReason(GetLastError());
        return false;
    }
    const bool disk = GetFileType(probe) == FILE_TYPE_DISK;
    CloseHandle(probe);
    if (!disk) reason = kNotRegular;
    return disk;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return false;
        done += written;
    }
    return true;
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, OpenFor purpose, std::string* error) {
    int flags = _O_BINARY | _O_NOINHERIT;
    const wchar_t* mode = L"ab";
    switch (purpose) {
        case OpenFor::Read:
            flags |= _O_RDONLY;
            mode = L"rb";
            break;
        case OpenFor::Append: flags |= _O_WRONLY | _O_APPEND | _O_CREAT; break;
        case OpenFor::AppendExisting: flags |= _O_WRONLY | _O_APPEND; break;
    }
    const int fd = _wopen(PathFromUtf8(path).c_str(), flags, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return nullptr;
    }
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        _close(fd);
        SetError(error, (st.st_mode & _S_IFMT) == _S_IFDIR ? kIsDirectory : kNotRegular);
        return nullptr;
    }
    std::FILE* f = _wfdopen(fd, mode);
    if (!f) {
        SetError(error, std::strerror(errno));
        _close(fd);
    }
    return f;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
    namespace fs = std::filesystem;
    std::string reason;
    fs::path target = PathFromUtf8(path);
    if (!FinalTarget(target, reason)) {
        SetError(error, reason);
        return false;
    }
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !MayReplace(target, attributes, reason)) {
        SetError(error, reason);
        return false;
    }
    const std::wstring stem = target.filename().wstring().substr(0, kTempNameStem);
    fs::path temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kTempNameTries && file == INVALID_HANDLE_VALUE; ++attempt) {
        const std::string tag = RandomTag();
        temp = target.parent_path() / (L"." + stem + L"." + std::wstring(tag.begin(), tag.end()) + L".tmp");
        // CREATE_NEW fails on any name already there, a link included.
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            SetError(error, SystemReason(GetLastError()));
            return false;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        SetError(error, SystemReason(ERROR_FILE_EXISTS));
        return false;
    }
    DWORD failure = 0;
    if (!WriteAll(file, bytes) || !FlushFileBuffers(file)) failure = GetLastError();
    if (!CloseHandle(file) && !failure) failure = GetLastError();
    if (!failure && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = GetLastError();
    if (failure) {
        DeleteFileW(temp.c_str());
        SetError(error, SystemReason(failure));
        return false;
    }
    return true;
}

#else

namespace {

int OpenRetrying(const char* path, int flags, mode_t mode) {
    int fd;
    do fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The system's own rule for links in shared folders (protected_symlinks): in
// a sticky folder that anyone may write, a link is followed only when it is the
// user's own or the folder owner's, so that no other user's link there can
// aim a save at a file of the user's.
bool MayFollow(const std::string& link, const struct stat& linkStat) {
    if (linkStat.st_uid == ::geteuid()) return true;
    const size_t slash = link.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : link.substr(0, slash + 1);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return false;
    const bool shared = (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
    return !shared || st.st_uid == linkStat.st_uid;
}

// The file a save replaces: the path, or the file its links end at (a link's
// relative target counts from the link's own folder). A missing file is the
// target too: the save creates it.
bool FinalTarget(std::string& target, std::string& reason) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (!MayFollow(target, st)) {
            reason = std::strerror(EACCES);
            return false;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (n == 0 || static_cast<size_t>(n) >= link.size()) {
            reason = std::strerror(n == 0 ? ENOENT : ENAMETOOLONG);
            return false;
        }
        link.resize(static_cast<size_t>(n));
        const size_t slash = target.rfind('/');
        if (link.front() != '/' && slash != std::string::npos) link.insert(0, target, 0, slash + 1);
        target = std::move(link);
    }
    reason = std::strerror(ELOOP);
    return false;
}

// Whether the existing file may be replaced: a regular file with a write bit
// in its mode (so that even root, whom the system lets write anything, keeps
// off a read-only file) that this user may write.
bool MayReplace(const std::string& target, const struct stat& st, std::string& reason) {
    if (S_ISDIR(st.st_mode)) {
        reason = kIsDirectory;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = kNotRegular;
        return false;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        reason = std::strerror(EACCES);
        return false;
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rename is kept once the folder's entry is on the disk too; a folder
// that cannot be flushed leaves it to the system.
void SyncFolder(const std::string& folder) {
    const int fd = OpenRetrying(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, OpenFor purpose, std::string* error) {
    // O_NONBLOCK: a FIFO opens (or fails) at once instead of waiting for its
    // other end; it is dropped again for the regular file.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (purpose) {
        case OpenFor::Read: flags |= O_RDONLY; break;
        case OpenFor::Append: flags |= O_WRONLY | O_APPEND | O_CREAT; break;
        case OpenFor::AppendExisting: flags |= O_WRONLY | O_APPEND; break;
    }
    const int fd = OpenRetrying(path.c_str(), flags, 0666);
    if (fd < 0) {
        // A FIFO with no reader refuses a writer with ENXIO: it is no regular file.
        SetError(error, errno == ENXIO ? kNotRegular : std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetError(error, S_ISDIR(st.st_mode) ? kIsDirectory : kNotRegular);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, purpose == OpenFor::Read ? "rb" : "ab");
    if (!f) {
        SetError(error, std::strerror(errno));
        ::close(fd);
    }
    return f;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
    std::string reason;
    std::string target = path;
    if (!FinalTarget(target, reason)) {
        SetError(error, reason);
        return false;
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        SetError(error, std::strerror(errno));
        return false;
    }
    if (exists && !MayReplace(target, old, reason)) {
        SetError(error, reason);
        return false;
    }

    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string stem = target.substr(folder.size(), kTempNameStem);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempNameTries && fd < 0; ++attempt) {
        temp = folder + "." + stem + "." + RandomTag() + ".tmp";
        // O_EXCL with O_CREAT refuses any name already there, a link included;
        // O_NOFOLLOW says so once more. A new file's mode is 0666 less the
        // umask; a replaced file's own mode is set once the bytes are in.
        fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            SetError(error, std::strerror(errno));
            return false;
        }
    }
    if (fd < 0) {
        SetError(error, std::strerror(EEXIST));
        return false;
    }

    int failure = 0;
    if (!WriteAll(fd, bytes)) failure = errno;
    if (!failure && exists) {
        // The owner and group where allowed (a user may give the file only a
        // group of their own), then the mode: a chown clears the set-id bits.
        // A folder whose system keeps no modes (a FAT disk) refuses the
        // chmod: the file is then as private as it was made, which is no fault.
        // Neither failure stops the save: the new file keeps what it was made with.
        [[maybe_unused]] const bool owned =
            ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
        [[maybe_unused]] const bool moded = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    if (!failure && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure && errno != EINTR) failure = errno;
    if (!failure && ::rename(temp.c_str(), target.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(temp.c_str());
        SetError(error, std::strerror(failure));
        return false;
    }
    SyncFolder(folder);
    return true;
}

#endif

}  // namespace mrv
