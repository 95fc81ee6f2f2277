/*
 * Opens a stream for a file's new content and settles at the end whether that content takes the
 * old file's place. Each stream from replacement_open is ended by replacement_close or
 * replacement_discard, given the same target and written. When those two are equal the bytes went
 * straight into the target, so there is nothing to rename or remove.
 */
#include "dos/replace.h"

#include "osd_log.h"
#include "pc/dosfs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

std::FILE *replacement_open(const std::string &path, std::string &target, std::string &written)
{
    target = path;
    written.clear();
    char resolved[PATH_MAX];
    struct stat st;
    bool in_place = false;
    // realpath fails when the file does not exist yet; target then stays the path as given.
    if (realpath(path.c_str(), resolved))
        target = resolved;
    else
        in_place = lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);   // a link naming no file yet
    const bool existed = stat(target.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    if (existed && access(target.c_str(), W_OK) != 0)
        return nullptr;
    if (!in_place) {
        const std::string beside = target + ".new";
        if (std::FILE *f = dos_fopen(beside.c_str(), "wb")) {
            // Only the permission bits are passed on: 0100644 gives 0644.
            if (existed)
                fchmod(fileno(f), st.st_mode & 07777);
            written = beside;
            return f;
        }
    }
    std::FILE *f = dos_fopen(target.c_str(), "wb");
    if (f)
        written = target;
    return f;
}

bool replacement_close(std::FILE *f, const std::string &target, const std::string &written)
{
    bool whole = !std::ferror(f);
    int error = whole ? 0 : errno;
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    if (std::fclose(f) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (written != target) {
        if (whole && std::rename(written.c_str(), target.c_str()) != 0) {
            whole = false;
            error = errno;
        }
        if (!whole)
            std::remove(written.c_str());
    }
    // Callers get a reason even when errno was 0.
    if (!whole)
        errno = error ? error : EIO;
    return whole;
}

void replacement_discard(std::FILE *f, const std::string &target, const std::string &written)
{
    std::fclose(f);
    if (written != target)
        std::remove(written.c_str());
}

void report_write_failure(const std::string &path, int error)
{
    std::fprintf(stderr, "%s: cannot be written (%s)\n", path.c_str(), std::strerror(error));
    log_printf("%s: cannot be written (%s)\n", path.c_str(), std::strerror(error));
}
