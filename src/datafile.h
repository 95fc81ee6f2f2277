// The history and information databases: text files of records, each
// opened by a line "$info=name,name,..." naming games, then a tag word
// ("$bio" in the history file, "$xobu" in the information file), then the
// text up to a word beginning with "$" after a blank line. Tags and game
// names are matched whatever their letter case.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct FakeFileHandle;
struct game_driver;

// File names of the history and the information database.
extern std::string history_filename;
extern std::string rorudovu_filename;

// Fills buffer (size bytes, the text always ended by a zero) with the game's
// history text followed by its information text; a game without a record
// of its own takes its parent's. 0 when either text was found. Each file's
// index is built on its first use in the run.
int datafile_load_history(const game_driver *drv, char *buffer, std::size_t size);
// Forgets the indexes built, so that the next load reads the files afresh.
void datafile_forget_indexes();

// The tokens of the files.
enum datafile_token_kind : int {
    datafile_end,          // the end of the file
    datafile_word,         // a run of characters up to a blank, line end, "," or "="
    datafile_comma,
    datafile_equals,
    datafile_line_break    // two line ends in a row (a single one counts as a blank)
};

// A database file read token by token, its position kept as it goes.
class datafile_reader {
public:
    explicit datafile_reader(FakeFileHandle *file) : file_(file) {}
    // The next token; a word's characters go to word.
    int get_token(std::string &word);
    // The file position of the next character.
    long position() const { return start_ + long(pos_); }
    // Goes to a file position; false when the file cannot go there.
    bool seek(long offset);

private:
    int get();
    void unget() { pos_--; }
    FakeFileHandle *file_;
    long start_ = 0;   // file position of buf_[0]
    unsigned char buf_[4096];
    std::size_t pos_ = 0, len_ = 0;
};

// Where a game's record is: the file position just after its name.
struct datafile_index_entry {
    long offset;
    const game_driver *drv;
};
inline constexpr std::size_t datafile_max_index = 1274;

// The index of a database: for each "$info" line, its first name that is a
// game of driver_list; at most datafile_max_index entries, in file order.
std::vector<datafile_index_entry> datafile_build_index(FakeFileHandle *file);
// The text after the tag of the game's own record (not its parent's), put
// into buffer as words separated by blanks, a blank line as "\n"; cut before
// the first token that would not fit. 0 when the record and its tag were
// found.
int datafile_load_text(FakeFileHandle *file, const game_driver *drv, char *buffer, std::size_t size,
                       const std::vector<datafile_index_entry> &index, const char *tag);
