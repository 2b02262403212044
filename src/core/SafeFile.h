#pragma once
// Opening and replacing the files a user names: scripts, schedules,
// config.ini, log.txt, images. Only regular files are opened, so that a FIFO
// or a device never keeps the program waiting in open(); a save replaces a
// file whole, through a temporary file that no link planted in the folder can
// redirect. Names are UTF-8 (core/FilePath.h).
#include <cstdio>
#include <string>

namespace mrv {

enum class OpenFor {
    Read,            // "rb"
    Append,          // "ab": created when missing
    AppendExisting,  // "ab", but a missing file is not created
};

// Opens path as fopen would, but only when it is a regular file: a FIFO, a
// device or a directory is refused at once, without waiting for a writer or a
// reader at its other end. Returns nullptr, and the reason in error, when the
// file cannot be opened.
std::FILE* OpenRegularFile(const std::string& path, OpenFor purpose, std::string* error = nullptr);

// Replaces the file at path with bytes, whole or not at all. The bytes go to a
// new file of an unpredictable name in the same folder, created exclusively
// (a link or a file already at that name is never opened), flushed to the
// disk and renamed over the target; on any failure that file is removed and
// the old file is left as it was. The replaced file keeps its mode (and its
// owner and group where the system allows); a new file gets 0666 less the
// umask. A link is saved through: the file it ends at is replaced and the link
// stays (in a sticky folder anyone may write, only a link of the user's own or
// of the folder's owner is followed, as the system itself does). A file the user may not write (no write permission, or none at all
// in its mode) is refused, as is a directory, a FIFO or a device. Returns
// false and the reason in error on failure. Never throws.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// What the windows say in a message box when a save fails (UTF-8):
// "Не удалось сохранить файл FILE: REASON".
std::string SaveFailedText(const std::string& file, const std::string& reason);

}  // namespace mrv
