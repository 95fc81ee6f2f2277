// The file layer: every file the emulator reads or writes is opened here by
// a game name, a file name and a file type. The type decides the directory,
// the name pattern and the access; ROM images and every member taken from a
// ZIP archive are read whole into memory, other files are streams. The same
// small family of read, write and seek operations serves both.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// File types: the numbers callers pass to osd_fopen.
enum : int {
    file_type_rom = 1,        // each directory of the ROM path; read only, read whole
    file_type_sample,         // each directory of the sample path; read only
    file_type_nvram,          // nvdir; read, write
    file_type_hiscore,        // hidir; read, write while high scores are allowed
    file_type_hiscore_db,     // the name unchanged; read only (text)
    file_type_config,         // cfgdir; read, write
    file_type_input_log,      // inpdir; read, write
    file_type_state,          // stadir; read, write
    file_type_artwork,        // artworkdir; read only
    file_type_memcard,        // memcarddir; read, write
    file_type_screenshot,     // screenshotdir; write only
    file_type_history,        // the name unchanged; read only (text)
    file_type_cheat,          // the name unchanged; read, append (text)
    file_type_language        // the name with ".lng"; read only (text)
};

// What an open handle holds.
enum : int {
    stream_file = 0,   // reads and writes go to `file`
    loaded_file = 1,   // a loose file read whole into `data`
    zip_member = 2     // a ZIP member read whole into `data`
};

// An open file of the file layer, made by osd_fopen and freed by osd_fclose.
struct FakeFileHandle {
    std::FILE *file = nullptr;
    std::unique_ptr<unsigned char[]> data;
    std::uint32_t offset = 0;    // read position in data
    std::uint32_t length = 0;    // of data
    int kind = stream_file;
    std::uint32_t crc = 0;       // CRC-32 of data for ROMs and ROM or sample members; else 0
    // A file replaced only when written whole (a state, the NVRAM, ...): its
    // bytes go to temp_path (which may be replace_path itself), which
    // replaces replace_path when the handle is closed (not when it is
    // discarded); report_path names it in a failure.
    std::string temp_path, replace_path, report_path;
};

// Opens a file of the type for reading (write 0) or writing (write 1), or
// null. For file_type_state the file name is the state's one-character name;
// for file_type_input_log the game is the recording's name, which "-romdir"
// does not replace. A per-game file (NVRAM, high scores, input settings,
// recordings, states) is read from the first of its places that holds it
// ("<dir>/<name>.<ext>", then in folders "<dir>.zip" and "<dir>.zif"), but
// written only to the first: when that cannot be done (the folder is a file,
// the file a folder, no permission), the path and the reason are reported in
// one line on standard error and the result is null.
FakeFileHandle *osd_fopen(const char *game, const char *filename, int filetype, int write);

// The path a per-game file of the type is written to, as osd_fopen names it
// (before letter case is matched on disk); "" for the other types.
std::string osd_write_path(const char *game, const char *filename, int filetype);
// Whether the handle's stream is the file at the path (the same file on
// disk, whatever the spelling); false for in-memory handles.
bool osd_is_file_at(FakeFileHandle *file, const std::string &path);
// Closes the stream or frees the data, then the handle. A state, NVRAM,
// input-settings or high-score file written through the handle replaces the
// earlier one only now, and only when every byte was written, so that a save
// that fails half-way leaves the earlier file whole; the failure is then
// reported like one at opening.
void osd_fclose(FakeFileHandle *file);
// Closes a handle whose writing failed: a state, NVRAM, input-settings or
// high-score file being written is removed and the earlier one kept; other
// handles are simply closed.
void osd_fdiscard(FakeFileHandle *file);

// For ROMs and samples: the 1-based number of the search directory holding
// the name as a folder, a ".zip" or a ".zif", 0 when none; a null name goes
// on after the last hit with the last name given. For screenshots: 1 when
// the snapshot "<name>.png" exists. Other types: 0.
int osd_file_exists(const char *name, int filetype);

// The length and CRC-32 of a ROM file of the game's set, found as osd_fopen
// finds ROMs but without opening a handle; in a ZIP archive without a member
// of that name, the member whose CRC equals the crc passed in. 0 when found.
int osd_file_checksum(const char *game, const char *filename, std::uint32_t &length, std::uint32_t &crc);

// Reading and writing. In-memory handles read from their data and write
// nothing; the swap forms exchange the bytes of every 16-bit pair (the write
// form leaves the caller's buffer as it was); the scatter form stores byte i
// at buffer[i * increment].
int osd_fread(FakeFileHandle *file, void *buffer, int length);
int osd_fwrite(FakeFileHandle *file, const void *buffer, int length);
int osd_fread_swap(FakeFileHandle *file, void *buffer, int length);
int osd_fwrite_swap(FakeFileHandle *file, void *buffer, int length);
int osd_fread_scatter(FakeFileHandle *file, void *buffer, int length, int increment);
// Whence 0 start, 1 current, 2 end. 0 on success; an in-memory position
// outside 0 to length fails with -1 and moves nothing.
int osd_fseek(FakeFileHandle *file, int offset, int whence);
int osd_fsize(FakeFileHandle *file);
std::uint32_t osd_fcrc(FakeFileHandle *file);

// Stream-only operations: on in-memory handles fgetc, ungetc and ftell give
// -1, fgets null, and feof 1.
int osd_fgetc(FakeFileHandle *file);
int osd_ungetc(int c, FakeFileHandle *file);
char *osd_fgets(char *s, int n, FakeFileHandle *file);
int osd_feof(FakeFileHandle *file);
int osd_ftell(FakeFileHandle *file);

// One line of a text stream, read through its line feed (or to the end of
// the file), into text without the line feed. A NUL byte ends the text: the
// bytes after it up to the line feed are read past, so that they never make
// a line of their own. At most max characters are kept; the rest of a longer
// line is read past too. end (text empty) when the file had no byte left.
enum class text_line { end, whole, cut };
text_line read_text_line(FakeFileHandle *file, std::string &text, std::size_t max);

// The console line of the ROM loader: "loading <name>", or a blank line for
// a null name. 1 when the user holds left control and C to abort, else 0.
int osd_show_loading_message(const char *name, int current, int total);

// Waits for one key at the console and returns it, without echo (the ROM
// loader's "press any key"). Input that has ended counts as a key.
int osd_wait_key();

// Files the core opens by a path of its own (the ZIP reader's archives):
// fopen() of the path as it lies on disk, letter case not mattering, as the
// file layer finds every file (for a mode that writes, missing folders of the
// path are made first).
std::FILE *osd_fopen_path(const char *path, const char *mode);
// Compares two file names as the file layer matches them, without regard to
// letter case; 0 when they are the same name.
int osd_filename_compare(const char *a, const char *b);
