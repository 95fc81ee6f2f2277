/*
 * Looks up a game's text in two tagged text files. The reader cuts a buffered file into tokens;
 * the index builder uses them to note the position just after a game's name, and the text loader
 * seeks to that position, finds the tag and copies what follows. The history loader runs this for
 * both files and climbs from clone to parent. The two indexes persist between calls and their
 * offsets fit only the file they were built from, so forget them after changing a file name.
 */
#include "datafile.h"

#include "driver.h"
#include "osd_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

std::string history_filename = "HISTORY.DAT";
std::string rorudovu_filename = "RORUDOVU.DAT";

namespace {

std::string lower(std::string s)
{
    // The cast matters: tolower is undefined for negative values, which bytes above 127 become
    // where char is signed.
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The word begins with the text, whatever the letter case.
bool begins_with(const std::string &word, const char *text)
{
    const std::size_t n = std::strlen(text);
    return word.size() >= n && lower(word.substr(0, n)) == lower(text);
}

bool is_line_end(int c) { return c == '\n' || c == '\r'; }

constexpr const char *info_key = "$info";

// The flag is separate from the entries so that a file yielding no entries is not scanned again at
// each load.
struct file_index {
    bool built = false;
    std::vector<datafile_index_entry> entries;
};
file_index history_index, information_index;

} // namespace

// Returns the byte as 0-255, or -1 at the end or on a read error. A refill happens only when the
// buffer is used up, and the byte returned is then still in it, so one unget after a successful
// get is always possible; after -1 it is not.
int datafile_reader::get()
{
    if (pos_ == len_) {
        start_ += long(len_);
        pos_ = len_ = 0;
        const int n = osd_fread(file_, buf_, int(sizeof buf_));
        if (n <= 0)
            return -1;
        len_ = std::size_t(n);
    }
    return buf_[pos_++];
}

bool datafile_reader::seek(long offset)
{
    if (offset < 0 || osd_fseek(file_, int(offset), 0) != 0)
        return false;
    // Dropping the buffered bytes makes the next get read from the new place and keeps position()
    // right.
    start_ = offset;
    pos_ = len_ = 0;
    return true;
}

int datafile_reader::get_token(std::string &word)
{
    word.clear();
    for (;;) {
        int c = get();
        if (c < 0)
            return datafile_end;
        if (c == ' ' || c == '\t')
            continue;
        if (c == ',')
            return datafile_comma;
        if (c == '=')
            return datafile_equals;
        // "a\r\n\r\nb" gives word, line break, word, while "a\nb" gives just two words. Three line
        // ends in a row give one break, as the third stands alone. A blank between two line ends
        // prevents the break.
        if (is_line_end(c)) {
            // One line end is "\r\n", "\r" or "\n"; a second one right
            // after it makes a line break.
            if (c == '\r' && (c = get()) >= 0 && c != '\n')
                unget();
            c = get();
            if (is_line_end(c)) {
                if (c == '\r' && (c = get()) >= 0 && c != '\n')
                    unget();
                return datafile_line_break;
            }
            if (c >= 0)
                unget();
            continue;
        }
        if (c < '!')
            continue;
        do
            word += char(c);
        while ((c = get()) >= 0 && c != ' ' && c != '\t' && !is_line_end(c) && c != ',' && c != '=');
        // The delimiter goes back, so a comma or equals sign becomes the next token and position()
        // points right behind the word.
        if (c >= 0)
            unget();
        return datafile_word;
    }
}

std::vector<datafile_index_entry> datafile_build_index(FakeFileHandle *file)
{
    std::vector<datafile_index_entry> index;
    datafile_reader in(file);
    if (!in.seek(0))
        return index;

    std::unordered_map<std::string, const game_driver *> games;
    for (const game_driver *const *d = driver_list; *d; d++)
        games.emplace(lower((*d)->name), *d);

    std::string word;
    int token = in.get_token(word);
    while (token != datafile_end && index.size() < datafile_max_index) {
        if (token != datafile_word || !begins_with(word, info_key)) {
            token = in.get_token(word);
            continue;
        }
        token = in.get_token(word);
        if (token != datafile_equals)
            continue;   // the token is looked at afresh
        // The first name that is a game of this build stands for the
        // record; its clones find it through their parent.
        token = in.get_token(word);
        // With "$info=aa,bb,cc" and only bb in the driver list, aa is passed over and the offset
        // stored is that of the comma after bb. The outer loop then skips the remaining names.
        while (token == datafile_word) {
            auto game = games.find(lower(word));
            if (game != games.end()) {
                index.push_back({in.position(), game->second});
                token = in.get_token(word);
                break;
            }
            if ((token = in.get_token(word)) != datafile_comma)
                break;
            token = in.get_token(word);
        }
    }
    return index;
}

// Until the tag is found the buffer is untouched, so a return of 1 leaves earlier text intact.
int datafile_load_text(FakeFileHandle *file, const game_driver *drv, char *buffer, std::size_t size,
                       const std::vector<datafile_index_entry> &index, const char *tag)
{
    if (!buffer || size == 0)
        return 1;
    auto entry = std::find_if(index.begin(), index.end(), [drv](const datafile_index_entry &e) { return e.drv == drv; });
    datafile_reader in(file);
    if (entry == index.end() || !in.seek(entry->offset))
        return 1;

    std::string word;
    for (;;) {
        const int token = in.get_token(word);
        if (token == datafile_end)
            return 1;
        if (token != datafile_word)
            continue;
        if (lower(word) == lower(tag))
            break;
        if (begins_with(word, info_key))
            return 1;   // the next record began: this one has no such text
    }

    std::size_t length = 0;
    buffer[0] = '\0';
    // A "$" word ends the text only straight after a blank line; starting with datafile_word keeps
    // one that directly follows the tag as text.
    int previous = datafile_word;
    for (;;) {
        const int token = in.get_token(word);
        if (token == datafile_end || (token == datafile_word && word[0] == '$' && previous == datafile_line_break))
            break;
        // What the token adds, and where: a comma or an equals sign takes
        // the place of the blank after the word before it.
        std::size_t at = length;
        std::string piece;
        if (token == datafile_word) {
            piece = word + ' ';
        } else if (token == datafile_line_break) {
            piece = "\n";
        } else {
            if (at > 0 && buffer[at - 1] == ' ')
                at--;
            piece = token == datafile_comma ? ", " : "= ";
        }
        const std::size_t added = piece.size();
        // The >= keeps a byte for the zero: with size 8, "ab cd," fills 7 bytes including its
        // trailing blank, and the zero takes the last.
        if (at + added >= size)
            break;
        std::memcpy(buffer + at, piece.data(), added);
        length = at + added;
        buffer[length] = '\0';
        previous = token;
    }
    return 0;
}

int datafile_load_history(const game_driver *drv, char *buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return 1;
    buffer[0] = '\0';
    const struct {
        const std::string &name;
        file_index &index;
        const char *tag;
    } files[] = {{history_filename, history_index, "$bio"}, {rorudovu_filename, information_index, "$xobu"}};

    bool found = false;
    for (const auto &f : files) {
        FakeFileHandle *file = osd_fopen(nullptr, f.name.c_str(), file_type_history, 0);
        if (!file)
            continue;
        if (!f.index.built) {
            f.index.entries = datafile_build_index(file);
            f.index.built = true;
        }
        // The second file's text is appended at the zero that ends the first.
        const std::size_t used = std::strlen(buffer);
        // The parent is also tried when the game's own record lacks the tag.
        for (const game_driver *game = drv; game && game != &root_driver; game = game->clone_of)
            if (datafile_load_text(file, game, buffer + used, size - used, f.index.entries, f.tag) == 0) {
                found = true;
                break;
            }
        osd_fclose(file);
    }
    return found ? 0 : 1;
}

void datafile_forget_indexes()
{
    history_index = {};
    information_index = {};
}
