/*
 * Maps a game, a name and a file type to paths, and gives the caller a handle that is either a
 * stdio stream or a block of memory filled at open. decompose_rom_sample_path must run before ROMs
 * or samples are looked up, as it fills the two directory lists and sizes the stat cache used for
 * probing them. osd_fopen then picks the places to try by type, the read and seek calls branch on
 * the handle's kind, and osd_fclose or osd_fdiscard ends it. Saved data goes through a temporary
 * file that takes its final name at close.
 */
#include "dos/fileio.h"

#include "dos/replace.h"

#include "osd_log.h"
#include "input.h"
#include "pc/conio.h"
#include "pc/dosfs.h"
#include "pc/strcase.h"
#include "unzip.h"
#include "xobu.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include <zlib.h>

// These variables hold pointers, not copies, so a text assigned to one of them must live as long
// as files are opened.
const char *nvdir = "NVRAM";
const char *hidir = "HI";
const char *cfgdir = "CFG";
const char *inpdir = "INP";
const char *stadir = "STA";
const char *memcarddir = "MEMCARD";
const char *artworkdir = "ARTWORK";
const char *screenshotdir = "SNAP";
const char *cheatdir = ".";
// Null means no override, and set_name then passes the game's own name through.
const char *romdir_name = nullptr;

namespace {

// List order is search order: a set in an earlier directory hides the same set in a later one.
std::vector<std::string> rom_dirs, sample_dirs;

// The stat cache: most recently used first, sized once, never invalidated.
struct stat_cache_entry {
    // False until the entry first holds an answer, so that an empty path in a fresh entry can't
    // match a lookup.
    bool used = false;
    std::string path;
    // A failed lookup is stored as well, which spares repeated probing for sets that are not
    // there. st has meaning only when this is 0.
    int result = -1;
    struct stat st {};
};
std::vector<stat_cache_entry> stat_cache;

// The attribute makes the compiler check the arguments against the format, so pass c_str() and
// never a std::string.
std::string path_of(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string path_of(const char *format, ...)
{
    // Formatting runs twice, first to measure and then to write. The first pass uses up its
    // argument list, hence the copy for the second.
    va_list ap, again;
    va_start(ap, format);
    va_copy(again, ap);
    int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    // A negative n, a formatting error, gives an empty string. The size + 1 below counts the
    // terminator, which falls on the string's own closing null.
    std::string s(std::size_t(n > 0 ? n : 0), '\0');
    std::vsnprintf(s.data(), s.size() + 1, format, again);
    va_end(again);
    return s;
}

// Without memory for the copy of a path text the program cannot go on: the
// abort signal ends it through the fatal-signal handler. A list that cannot
// grow keeps the directories gathered so far.
void split_path(const char *text, std::vector<std::string> &dirs)
{
    // The old list is dropped first, so a null or empty text leaves no directories.
    dirs.clear();
    std::string all;
    try {
        all = text ? text : "";
    } catch (const std::bad_alloc &) {
        log_printf("decompose_rom_sample_path: failed to malloc!\n");
        std::raise(SIGABRT);
        return;
    }
    std::size_t pos = 0;
    // For "a;;b" the steps are pos 0, 2 and 3: "a" is stored, the empty part is skipped, "b" is
    // stored, and pos becomes 5, past the size of 4, which ends the loop.
    while (pos <= all.size()) {
        std::size_t end = all.find(';', pos);
        if (end == std::string::npos)
            end = all.size();
        if (end > pos) {
            try {
                dirs.push_back(all.substr(pos, end - pos));
            } catch (const std::bad_alloc &) {
                return;
            }
        }
        pos = end + 1;
    }
}

// The answer comes from the stat cache, so a folder made after its path was first asked for goes
// unseen while that entry remains. A failed stat counts as no directory.
bool is_directory(const std::string &path)
{
    struct stat st;
    return cached_stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An archive must be a regular file: a folder named like one ("X.zip") is
// read as a folder, never handed to the ZIP reader.
bool is_regular_file(const std::string &path)
{
    struct stat st;
    return cached_stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// True for a folder as well as a file; use the two tests above where the kind matters.
bool exists(const std::string &path)
{
    struct stat st;
    return cached_stat(path.c_str(), &st) == 0;
}

// The name that stands for the game in every path: the "-romdir" name when
// given, except that the default input configuration keeps "default" and an
// input recording the name the user gave it.
const char *set_name(const char *game, int filetype)
{
    // This test must come before the romdir_name one, or a recording would be stored under the
    // override.
    if (filetype == file_type_input_log)
        return game;
    if (romdir_name && !(filetype == file_type_config && game && std::strcmp(game, "default") == 0))
        return romdir_name;
    return game;
}

bool try_stream(FakeFileHandle *f, const std::string &path, const char *mode)
{
    // The handle is changed even on failure: file becomes null, so the next place can be tried on
    // the same handle and nothing is left to close.
    f->file = dos_fopen(path.c_str(), mode);
    f->kind = stream_file;
    return f->file != nullptr;
}

// The three places of a per-game file: "<dir>/<base>.<ext>", then the same
// file inside folders named like the directory with ".zip" and ".zif". True
// at the first place where attempt(path) succeeds.
template <typename Attempt>
bool in_game_file_places(const char *dir, const std::string &base, const char *ext, Attempt attempt)
{
    // With dir "HI", base "abc" and ext "hi" the order is HI/abc.hi, HI.zip/abc.hi, HI.zif/abc.hi.
    // The last two are real folders here; no archive is opened.
    for (const char *folder : {"", ".zip", ".zif"})
        if (attempt(path_of("%s%s/%s.%s", dir, folder, base.c_str(), ext)))
            return true;
    return false;
}

// A per-game file is read from the first of its places that holds it, but
// written only to the first place: a file written anywhere else would never
// be read back before it.
std::string game_file_path(const char *dir, const std::string &base, const char *ext)
{
    return path_of("%s/%s.%s", dir, base.c_str(), ext);
}

bool try_game_file(FakeFileHandle *f, const char *dir, const std::string &base, const char *ext, const char *mode)
{
    // Among the callers in open_by_type only input recordings arrive with a writing mode; the
    // other per-game types are written through try_state_for_writing.
    if (*mode == 'w') {
        std::string path = game_file_path(dir, base, ext);
        if (try_stream(f, path, mode))
            return true;
        report_write_failure(path, errno);
        return false;
    }
    return in_game_file_places(dir, base, ext, [&](const std::string &path) { return try_stream(f, path, mode); });
}

// A state file, the NVRAM, the input settings, the high scores and the
// snapshots are replaced only when written whole (dos/replace.h).
bool try_state_for_writing(FakeFileHandle *f, const std::string &path)
{
    f->kind = stream_file;
    // Fills in replace_path and temp_path. A non-empty temp_path is what later tells osd_fclose
    // and osd_fdiscard that this stream is a replacement.
    f->file = replacement_open(dos_find_path(path.c_str()), f->replace_path, f->temp_path);
    if (!f->file) {
        report_write_failure(path, errno);
        return false;
    }
    // The path as asked for is kept for the failure message at close, when the caller's name is no
    // longer at hand.
    f->report_path = path;
    return true;
}

// A member of an archive that exists, read whole; with_crc gives it its CRC.
bool try_member(FakeFileHandle *f, const std::string &archive, const char *member, bool with_crc)
{
    // The regular-file test has to stay first, since && then keeps load_zipped_file from being
    // called on a folder or an absent path.
    if (!is_regular_file(archive) || load_zipped_file(archive.c_str(), member, f->data, f->length) != 0)
        return false;
    f->kind = zip_member;
    f->offset = 0;
    // Without with_crc the field is 0, so osd_fcrc says nothing about such a member.
    f->crc = with_crc ? std::uint32_t(crc32(0, f->data.get(), f->length)) : 0;
    return true;
}

// A ROM or sample in a set folder: a ROM is read whole, a sample is a stream.
bool try_set_file(FakeFileHandle *f, const std::string &path, int filetype)
{
    if (filetype != file_type_rom)
        return try_stream(f, path, "rb");
    // Reading a ROM whole yields its CRC at open, and osd_fcrc can return it without touching the
    // file again.
    if (checksum_file(path.c_str(), &f->data, f->length, f->crc) != 0)
        return false;
    f->kind = loaded_file;
    f->offset = 0;
    return true;
}

bool open_rom_or_sample(FakeFileHandle *f, const char *set, const char *name, int filetype)
{
    // All forms of the set in one directory are tried before the next directory: plain folder,
    // archive, then folder named like the archive. A file absent from the folder can therefore
    // still come from the archive beside it.
    for (const std::string &d : filetype == file_type_rom ? rom_dirs : sample_dirs) {
        const char *dir = d.c_str();
        if (is_directory(path_of("%s/%s", dir, set)) && try_set_file(f, path_of("%s/%s/%s", dir, set, name), filetype))
            return true;
        if (try_member(f, path_of("%s/%s.zip", dir, set), name, true))
            return true;
        if (is_directory(path_of("%s/%s.zip", dir, set)) &&
            try_set_file(f, path_of("%s/%s.zip/%s", dir, set, name), filetype))
            return true;
    }
    return false;
}

// The archive named like an artwork file: its extension replaced by ".zip",
// or ".zip" appended when it has none. Only the file's own name is looked at,
// so a dot in a directory name is left alone.
std::string artwork_archive(const std::string &path)
{
    // "ARTWORK/abc.png" has its slash at 7 and its dot at 11 and becomes "ARTWORK/abc.zip". In
    // "my.art/abc" the dot at 2 lies before the slash at 6, so ".zip" is appended.
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".zip";
    return path.substr(0, dot) + ".zip";
}

bool open_artwork(FakeFileHandle *f, const char *game, const char *name)
{
    std::string loose = path_of("%s/%s", artworkdir, name);
    // Short-circuit evaluation makes this a priority list: loose file, the two folders, the
    // archive named after the artwork, and last the archive named after the game.
    return try_stream(f, loose, "rb") || try_stream(f, path_of("%s.zip/%s.png", artworkdir, name), "rb") ||
           try_stream(f, path_of("%s.zif/%s.png", artworkdir, name), "rb") ||
           try_member(f, artwork_archive(loose), name, false) ||
           try_member(f, path_of("%s/%s.zip", artworkdir, game), name, false);
}

// Runs before any path is opened, so open_by_type can ignore the write flag for these types:
// screenshots arrive there only for writing, read-only types only for reading.
bool refuses(int filetype, int write)
{
    static constexpr int read_only[] = {file_type_rom,     file_type_sample, file_type_hiscore_db,
                                        file_type_artwork, file_type_history, file_type_language};
    if (write && std::find(std::begin(read_only), std::end(read_only), filetype) != std::end(read_only)) {
        log_printf("osd_fopen: type %02x write not supported\n", filetype);
        return true;
    }
    if (!write && filetype == file_type_screenshot) {
        log_printf("osd_fopen: type %02x read not supported\n", filetype);
        return true;
    }
    return false;
}

// The base name of a state file: the set's name, then "-" and the state's
// one-character name, so that each state keeps its own file.
std::string state_base(const char *set, const char *name)
{
    // Set "abc" with state name "1" gives "abc-1". A null or empty name gives just "abc".
    std::string base = set;
    if (name && *name)
        base += std::string("-") + name;
    return base;
}

bool open_by_type(FakeFileHandle *f, const char *game, const char *name, int filetype, int write)
{
    // Most types use set, which honours romdir_name. Artwork is handed game itself, so the
    // override does not reach its archive name.
    const char *set = set_name(game, filetype);
    const char *mode = write ? "wb" : "rb";
    switch (filetype) {
    case file_type_rom:
    case file_type_sample:
        return open_rom_or_sample(f, set, name, filetype);
    case file_type_nvram:
        if (write)
            return try_state_for_writing(f, game_file_path(nvdir, set, "nv"));
        return try_game_file(f, nvdir, set, "nv", mode);
    case file_type_hiscore:
        // Written like a state file, so that a save that fails keeps the
        // earlier scores.
        if (highscore_enabled() != 1)
            return false;
        if (write)
            return try_state_for_writing(f, game_file_path(hidir, set, "hi"));
        return try_game_file(f, hidir, set, "hi", mode);
    case file_type_hiscore_db:
    case file_type_history:
        return try_stream(f, name, "r");
    case file_type_config:
        if (write)
            return try_state_for_writing(f, game_file_path(cfgdir, set, "cfg"));
        return try_game_file(f, cfgdir, set, "cfg", mode);
    case file_type_input_log:
        if (try_game_file(f, inpdir, set, "inp", mode))
            return true;
        // A recording may also be read from an archive as a member named after it. It then lives
        // in memory, where osd_fread works but the character and line calls do not.
        return !write && try_member(f, path_of("%s/%s.zip", inpdir, set), path_of("%s.inp", set).c_str(), false);
    case file_type_state: {
        // Each state's one-character name keeps its own file, also when
        // "-romdir" replaces the game's name.
        std::string base = state_base(set, name);
        if (write)
            return try_state_for_writing(f, game_file_path(stadir, base, "sta"));
        return try_game_file(f, stadir, base, "sta", mode);
    }
    case file_type_artwork:
        return open_artwork(f, game, name);
    case file_type_memcard:
        return try_stream(f, path_of("%s/%s", memcarddir, name), mode);
    case file_type_screenshot:
        // Written beside its name and renamed at close, as states are.
        return try_state_for_writing(f, path_of("%s/%s.png", screenshotdir, name));
    case file_type_cheat:
        // Writing appends, so entries already in the cheat file stay. The name is used as the full
        // path.
        return try_stream(f, name, write ? "a" : "r");
    case file_type_language: {
        std::string path = path_of("%s.lng", name);
        bool opened = try_stream(f, path, "r");
        log_printf("fopen %s = %08x\n", path.c_str(), unsigned(reinterpret_cast<std::uintptr_t>(f->file)));
        return opened;
    }
    default:
        log_printf("osd_fopen(): unknown filetype %02x\n", filetype);
        return false;
    }
}

// Such handles use data, offset and length and have no stream to read, which is why the calls
// below ask this first.
bool in_memory(const FakeFileHandle *f) { return f->kind != stream_file; }


void swap_pairs(unsigned char *buf, int length)
{
    // The bound i + 1 < length leaves an odd last byte alone: for length 5 the pairs 0-1 and 2-3
    // are swapped and byte 4 stays.
    for (int i = 0; i + 1 < length; i += 2)
        std::swap(buf[i], buf[i + 1]);
}

} // namespace

void decompose_rom_sample_path(const char *rompath, const char *samplepath)
{
    split_path(rompath, rom_dirs);
    split_path(samplepath, sample_dirs);
    // Three ROM directories give 3 * 6 + 6 = 24 entries. A later call replaces the lists but keeps
    // the cache's size and its answers; stat_cache_clear drops those.
    if (stat_cache.empty())
        stat_cache.resize(rom_dirs.size() * 6 + 6);
}

int cached_stat(const char *path, struct stat *st)
{
    // Before the cache is sized, questions go straight to dos_stat. This also ensures that end() -
    // 1 below refers to a real entry.
    if (stat_cache.empty())
        return dos_stat(path, st);
    auto hit = std::find_if(stat_cache.begin(), stat_cache.end(),
                            [path](const stat_cache_entry &e) { return e.used && e.path == path; });
    if (hit == stat_cache.end()) {
        // Reuse the least recently used entry for the fresh answer.
        hit = stat_cache.end() - 1;
        hit->used = true;
        hit->path = path;
        hit->result = dos_stat(path, &hit->st);
    }
    // Moves the entry to the front and shifts those before it back by one. Unused entries thus
    // gather at the back and are taken before an old answer is dropped.
    std::rotate(stat_cache.begin(), hit, hit + 1);
    const stat_cache_entry &e = stat_cache.front();
    // On failure the caller's *st is left untouched, so check the result before reading it.
    if (e.result == 0)
        *st = e.st;
    return e.result;
}

void stat_cache_clear()
{
    // Entries are emptied but not removed: an empty vector would make cached_stat bypass the
    // cache.
    for (stat_cache_entry &e : stat_cache)
        e = {};
}

// The caller owns the returned handle and must end it with osd_fclose or osd_fdiscard. Null covers
// a refused type, a file not found and lack of memory alike.
FakeFileHandle *osd_fopen(const char *game, const char *filename, int filetype, int write)
{
    auto *f = new (std::nothrow) FakeFileHandle;
    if (!f) {
        log_printf("osd_fopen: failed to malloc FakeFileHandle!\n");
        return nullptr;
    }
    if (refuses(filetype, write) || !open_by_type(f, game, filename, filetype, write)) {
        delete f;
        return nullptr;
    }
    return f;
}

// Builds its names with the same helpers as open_by_type, so a change to a naming rule there must
// keep the two in step. Types not listed give an empty string.
std::string osd_write_path(const char *game, const char *filename, int filetype)
{
    const char *set = set_name(game, filetype);
    switch (filetype) {
    case file_type_nvram: return game_file_path(nvdir, set, "nv");
    case file_type_hiscore: return game_file_path(hidir, set, "hi");
    case file_type_config: return game_file_path(cfgdir, set, "cfg");
    case file_type_input_log: return game_file_path(inpdir, set, "inp");
    case file_type_state: return game_file_path(stadir, state_base(set, filename), "sta");
    default: return {};
    }
}

bool osd_is_file_at(FakeFileHandle *file, const std::string &path)
{
    // Compares device and inode rather than text, so two spellings of one file match. It asks
    // dos_stat directly, because a cached answer could describe a file since replaced.
    struct stat open_st, path_st;
    return file->file && fstat(fileno(file->file), &open_st) == 0 && dos_stat(path.c_str(), &path_st) == 0 &&
           open_st.st_dev == path_st.st_dev && open_st.st_ino == path_st.st_ino;
}

void osd_fclose(FakeFileHandle *file)
{
    // Replacements must be tested first: they have an open stream too, and a bare fclose would
    // leave the new contents under the temporary name.
    if (!file->temp_path.empty()) {
        if (!replacement_close(file->file, file->replace_path, file->temp_path)) {
            report_write_failure(file->report_path, errno);
            log_printf("Could not replace %s\n", file->report_path.c_str());
        }
    } else if (file->file) {
        std::fclose(file->file);
    }
    delete file;
}

// Ends a handle whose output is not wanted. For a plain stream it does the same as osd_fclose, so
// what was written there stays.
void osd_fdiscard(FakeFileHandle *file)
{
    if (!file->temp_path.empty())
        replacement_discard(file->file, file->replace_path, file->temp_path);
    else if (file->file)
        std::fclose(file->file);
    delete file;
}

int osd_file_exists(const char *name, int filetype)
{
    // The search position survives between calls: a name starts a search, and a null name
    // continues after the last directory found. ROM and sample searches share it, so they must not
    // be interleaved.
    static std::string last_name;
    static bool have_name = false;
    static std::size_t index = 0;

    if (filetype == file_type_screenshot) {
        if (!name)
            return 0;
        // Opened directly instead of through the stat cache, so that a screenshot saved a moment
        // ago is noticed when a free name is sought.
        std::FILE *f = dos_fopen(path_of("%s/%s.png", screenshotdir, name).c_str(), "rb");
        if (!f)
            return 0;
        std::fclose(f);
        return 1;
    }
    if (filetype != file_type_rom && filetype != file_type_sample)
        return 0;
    if (name) {
        last_name = name;
        have_name = true;
        index = 0;
    } else {
        index++;
    }
    if (!have_name)
        return 0;
    const std::vector<std::string> &dirs = filetype == file_type_rom ? rom_dirs : sample_dirs;
    // Returns the directory's position plus one, leaving 0 for none. With the set in the first and
    // third of three directories, successive calls return 1, 3 and 0.
    for (; index < dirs.size(); index++) {
        for (const char *ext : {"", ".zip", ".zif"})
            if (exists(path_of("%s/%s%s", dirs[index].c_str(), last_name.c_str(), ext)))
                return int(index + 1);
    }
    return 0;
}

// Gives length and CRC without handing out the contents, taking the first copy found. The result
// is 0 on success and -1 when no directory has the file.
int osd_file_checksum(const char *game, const char *filename, std::uint32_t &length, std::uint32_t &crc)
{
    const char *set = set_name(game, file_type_rom);
    for (const std::string &d : rom_dirs) {
        const char *dir = d.c_str();
        if (is_directory(path_of("%s/%s", dir, set)) &&
            checksum_file(path_of("%s/%s/%s", dir, set, filename).c_str(), nullptr, length, crc) == 0)
            return 0;
        std::string archive = path_of("%s/%s.zip", dir, set);
        if (is_regular_file(archive) && checksum_zipped_file(archive.c_str(), filename, length, crc) == 0)
            return 0;
        // A set in a folder named like its archive, as osd_fopen finds it.
        if (is_directory(archive) &&
            checksum_file(path_of("%s/%s.zip/%s", dir, set, filename).c_str(), nullptr, length, crc) == 0)
            return 0;
        if (exists(path_of("%s/%s.zif", dir, set)) &&
            checksum_file(path_of("%s/%s.zif/%s", dir, set, filename).c_str(), nullptr, length, crc) == 0)
            return 0;
    }
    return -1;
}

// Pass a null data to get the checksum alone. The outputs are written only after a complete read,
// so on -1 they keep their earlier values.
int checksum_file(const char *path, std::unique_ptr<unsigned char[]> *data, std::uint32_t &length,
                  std::uint32_t &crc)
{
    std::FILE *f = dos_fopen(path, "rb");
    if (!f)
        return -1;
    struct stat st;
    int result = -1;
    // Only a regular file is read: a folder opens as a stream on Linux but
    // has no contents to read.
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= 0xffffffff) {
        auto size = std::uint32_t(st.st_size);
        std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size]);
        // An empty file passes: zero bytes wanted, zero read, giving length 0 and CRC 0.
        if (buffer && std::fread(buffer.get(), 1, size, f) == size) {
            length = size;
            crc = std::uint32_t(crc32(0, buffer.get(), size));
            if (data)
                *data = std::move(buffer);
            result = 0;
        }
    }
    std::fclose(f);
    return result;
}

int osd_fread(FakeFileHandle *file, void *buffer, int length)
{
    if (length <= 0)
        return 0;
    if (!in_memory(file))
        return int(std::fread(buffer, 1, std::size_t(length), file->file));
    if (!file->data || file->offset >= file->length)
        return 0;
    // A request past the end is shortened: at offset 8 of 10 bytes, asking for 4 copies 2, and the
    // next call returns 0.
    std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(length), file->length - file->offset);
    std::memcpy(buffer, file->data.get() + file->offset, n);
    file->offset += n;
    return int(n);
}

int osd_fwrite(FakeFileHandle *file, const void *buffer, int length)
{
    // Memory handles hold data read at open and cannot be written, so the count returned is 0.
    if (in_memory(file) || length <= 0)
        return 0;
    return int(std::fwrite(buffer, 1, std::size_t(length), file->file));
}

int osd_fread_swap(FakeFileHandle *file, void *buffer, int length)
{
    int result = osd_fread(file, buffer, length);
    swap_pairs(static_cast<unsigned char *>(buffer), length);
    return result;
}

int osd_fwrite_swap(FakeFileHandle *file, void *buffer, int length)
{
    auto *buf = static_cast<unsigned char *>(buffer);
    // The swap is made in the caller's buffer and undone after the write, so the buffer must be
    // writable though its contents end up unchanged.
    swap_pairs(buf, length);
    int result = osd_fwrite(file, buf, length);
    swap_pairs(buf, length);
    return result;
}

// Stores consecutive file bytes increment apart: with increment 2 they land at 0, 2, 4, and the
// bytes between are untouched. The buffer must reach (length - 1) * increment. The count returned
// is of bytes read, not of the span covered.
int osd_fread_scatter(FakeFileHandle *file, void *buffer, int length, int increment)
{
    auto *out = static_cast<unsigned char *>(buffer);
    if (length <= 0)
        return 0;
    if (in_memory(file)) {
        if (!file->data || file->offset >= file->length)
            return 0;
        std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(length), file->length - file->offset);
        const unsigned char *in = file->data.get() + file->offset;
        for (std::uint32_t i = 0; i < n; i++)
            out[std::size_t(i) * increment] = in[i];
        file->offset += n;
        return int(n);
    }
    // A stream can't be read straight into spaced positions, so it passes through this piece. A
    // short read does not end the loop; a read of nothing does.
    unsigned char piece[4096];
    int stored = 0;
    while (stored < length) {
        std::size_t want = std::min<std::size_t>(sizeof piece, std::size_t(length - stored));
        std::size_t got = std::fread(piece, 1, want, file->file);
        if (got == 0)
            break;
        for (std::size_t i = 0; i < got; i++)
            out[std::size_t(stored + int(i)) * increment] = piece[i];
        stored += int(got);
    }
    return stored;
}

int osd_fseek(FakeFileHandle *file, int offset, int whence)
{
    if (!in_memory(file))
        return std::fseek(file->file, offset, whence);
    // Computed in 64 bits so that adding the offset cannot wrap.
    std::int64_t base;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = file->offset; break;
    case SEEK_END: base = file->length; break;
    default: return -1;
    }
    std::int64_t target = base + offset;
    // The end itself is a valid position, where reads return 0. With length 100, SEEK_END and -16
    // give 84, while +1 fails and leaves the offset as it was.
    if (target < 0 || target > std::int64_t(file->length))
        return -1;
    file->offset = std::uint32_t(target);
    return 0;
}

int osd_fsize(FakeFileHandle *file)
{
    if (in_memory(file))
        return int(file->length);
    // The size is found by moving to the end, so the old position is saved and restored for the
    // caller's next read.
    long here = std::ftell(file->file);
    std::fseek(file->file, 0, SEEK_END);
    long end = std::ftell(file->file);
    std::fseek(file->file, here, SEEK_SET);
    return int(end);
}

std::uint32_t osd_fcrc(FakeFileHandle *file) { return file->crc; }

// These text calls serve streams only. For a memory handle they report end of file or failure at
// once, so loops reading characters stop instead of touching a stream that isn't there.
int osd_fgetc(FakeFileHandle *file) { return in_memory(file) ? -1 : std::fgetc(file->file); }
int osd_ungetc(int c, FakeFileHandle *file) { return in_memory(file) ? -1 : std::ungetc(c, file->file); }
char *osd_fgets(char *s, int n, FakeFileHandle *file) { return in_memory(file) ? nullptr : std::fgets(s, n, file->file); }
int osd_feof(FakeFileHandle *file) { return in_memory(file) ? 1 : std::feof(file->file); }
int osd_ftell(FakeFileHandle *file) { return in_memory(file) ? -1 : int(std::ftell(file->file)); }

text_line read_text_line(FakeFileHandle *file, std::string &text, std::size_t max)
{
    text.clear();
    int c = osd_fgetc(file);
    // End is reported only when no character is left. A blank line is whole with empty text, and a
    // last line without a newline still counts.
    if (c == EOF)
        return text_line::end;
    bool after_nul = false, cut = false;
    // Reads on to the newline even when the text is full or a null byte was met, so the next call
    // starts on the next line. With max 4, "abcdef" stores "abcd" and returns cut; text after a
    // null byte is dropped without counting as cut.
    for (; c != EOF && c != '\n'; c = osd_fgetc(file)) {
        after_nul = after_nul || c == 0;
        if (after_nul)
            continue;
        if (text.size() < max)
            text += char(c);
        else
            cut = true;
    }
    return cut ? text_line::cut : text_line::whole;
}

int osd_show_loading_message(const char *name, int, int)
{
    // The carriage return lets the next message overwrite this one. "loading " plus a name padded
    // to 12 takes 20 columns, the width blanked for a null name.
    if (name)
        std::printf("loading %-12s\r", name);
    else
        std::printf("%20s\r", "");
    // With no newline printed, buffered output might not appear until later.
    std::fflush(stdout);
    // Left Ctrl with C held returns 1, which lets the caller stop loading.
    return code_pressed(KEYCODE_LCONTROL) && code_pressed(KEYCODE_C) ? 1 : 0;
}

int osd_wait_key() { return pc_getch(); }

std::FILE *osd_fopen_path(const char *path, const char *mode) { return dos_fopen(path, mode); }

// Letter case is ignored, so names differing only in case compare as 0.
int osd_filename_compare(const char *a, const char *b) { return stricmp(a, b); }
