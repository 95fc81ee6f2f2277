#include "dos/cfgfile.h"

#include "dos/replace.h"


#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace {

enum line_kind { other_line, blank_line, comment_line, header_line, setting_line };

// One line of the file: its bytes as read (with its end, when it has one)
// and what it says.
struct line {
    std::string raw;
    line_kind kind = other_line;
    std::string name;    // the section of a header; the key of a setting
    std::string value;   // of a setting
};

std::string file_path;
std::vector<line> lines;
std::string line_end = "\n";
bool changed;
bool write_failure_reported;
// The error of a file that exists but could not be read, or 0. Such a file
// is never written: the settings it holds were not seen, and writing the
// defaults over it would lose them.
int read_error;

bool is_space(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string &s, std::size_t from, std::size_t to)
{
    while (from < to && is_space(s[from]))
        from++;
    while (to > from && is_space(s[to - 1]))
        to--;
    return s.substr(from, to - from);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names compare without regard to the case of ASCII letters.
bool same_name(const std::string &a, const char *b)
{
    std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; i++)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// What a line says; text is the line without its end.
line parse(std::string raw, std::size_t text_length)
{
    line l;
    std::string text = trimmed(raw, 0, text_length);
    l.raw = std::move(raw);
    if (text.empty()) {
        l.kind = blank_line;
    } else if (text[0] == '#') {
        l.kind = comment_line;
    } else if (text[0] == '[') {
        std::size_t close = text.find(']');
        if (close != std::string::npos) {
            l.kind = header_line;
            l.name = trimmed(text, 1, close);
        }
    } else if (std::size_t eq = text.find('='); eq != std::string::npos) {
        l.name = trimmed(text, 0, eq);
        l.value = trimmed(text, eq + 1, text.size());
        if (!l.name.empty())
            l.kind = setting_line;
    }
    return l;
}

void split_lines(const std::string &text)
{
    lines.clear();
    line_end = "\n";
    bool end_seen = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end != std::string::npos && text[end] == '\r' && next < text.size() && text[next] == '\n')
            next++;
        if (end != std::string::npos && !end_seen) {
            line_end = text.substr(end, next - end);
            end_seen = true;
        }
        std::size_t text_length = (end == std::string::npos ? text.size() : end) - pos;
        lines.push_back(parse(text.substr(pos, next - pos), text_length));
        pos = next;
    }
}

bool ends_line(const line &l) { return !l.raw.empty() && (l.raw.back() == '\n' || l.raw.back() == '\r'); }

// Where a new setting of the section goes: after the last line that is not
// blank in the first part of the section (its header when it has nothing
// else), or -1 when the file has no such section. The settings before the
// first header go after the last line that is not blank there, else at the
// top of the file.
long insertion_point(const char *section)
{
    bool global = !section || !*section;
    bool inside = global;
    long last = global ? 0 : -1;
    for (std::size_t i = 0; i < lines.size(); i++) {
        const line &l = lines[i];
        if (l.kind == header_line) {
            if (inside)
                return last;
            if (same_name(l.name, section)) {
                inside = true;
                last = long(i) + 1;
            }
            continue;
        }
        if (inside && l.kind != blank_line)
            last = long(i) + 1;
    }
    return inside ? last : -1;
}

void insert_line(std::size_t at, const std::string &text)
{
    if (at > 0 && !ends_line(lines[at - 1]))
        lines[at - 1].raw += line_end;   // a last line cut short gets its end
    std::string raw = text + line_end;
    lines.insert(lines.begin() + long(at), parse(raw, text.size()));
}

} // namespace

void cfgfile_open(const char *path)
{
    file_path = path;
    changed = false;
    write_failure_reported = false;
    read_error = 0;
    std::string text;
    std::FILE *f = std::fopen(path, "rb");
    const int open_error = errno;
    struct stat st;
    if (f) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        if (std::ferror(f)) {
            read_error = errno ? errno : EIO;
            text.clear();
        }
        std::fclose(f);
    } else if (stat(path, &st) == 0) {
        read_error = open_error ? open_error : EIO;
    }
    split_lines(text);
}

// The first setting line of the key in the section that has a value, else
// the first one without; null when the section has no line of the key.
static line *find_setting(const char *section, const char *key)
{
    bool global = !section || !*section;
    bool inside = global;
    line *empty = nullptr;
    for (line &l : lines) {
        if (l.kind == header_line) {
            inside = !global && same_name(l.name, section);
        } else if (inside && l.kind == setting_line && same_name(l.name, key)) {
            if (!l.value.empty())
                return &l;
            if (!empty)
                empty = &l;
        }
    }
    return empty;
}

const char *cfgfile_get(const char *section, const char *key)
{
    const line *l = find_setting(section, key);
    return l && !l->value.empty() ? l->value.c_str() : nullptr;
}

void cfgfile_set(const char *section, const char *key, const std::string &value)
{
    line *l = find_setting(section, key);
    if (!l) {
        cfgfile_add(section, key, value);
        return;
    }
    if (l->value == value)
        return;
    // The old value runs from the first byte after "=" and its spaces to the
    // last byte before the line's end and its trailing spaces; an empty one
    // sits at the end of the line's text, after one space.
    std::string &raw = l->raw;
    std::size_t text_end = raw.find_first_of("\r\n");
    if (text_end == std::string::npos)
        text_end = raw.size();
    std::size_t from = raw.find('=') + 1;
    while (from < text_end && is_space(raw[from]))
        from++;
    std::size_t to = text_end;
    while (to > from && is_space(raw[to - 1]))
        to--;
    std::string replacement = value;
    if (from == to && !value.empty() && !is_space(raw[from - 1]))
        replacement = " " + value;
    raw.replace(from, to - from, replacement);
    l->value = value;
    changed = true;
}

void cfgfile_add(const char *section, const char *key, const std::string &value)
{
    std::string setting = std::string(key) + " = " + value;
    long at = insertion_point(section);
    if (at < 0) {
        if (!lines.empty() && lines.back().kind != blank_line)
            insert_line(lines.size(), "");
        insert_line(lines.size(), std::string("[") + section + "]");
        at = long(lines.size());
    }
    insert_line(std::size_t(at), setting);
    changed = true;
}

std::string cfgfile_text()
{
    std::string text;
    for (const line &l : lines)
        text += l.raw;
    return text;
}

void cfgfile_save()
{
    if (!changed || file_path.empty())
        return;
    changed = false;
    const std::string text = cfgfile_text();
    // The file is replaced only when written whole (a write that fails
    // leaves the user's file as it was); one that could not be read is never
    // written, since the settings it holds were not seen.
    bool written = false;
    int error = read_error;
    if (!read_error) {
        std::string target, written_to;
        if (std::FILE *f = replacement_open(file_path, target, written_to)) {
            std::fwrite(text.data(), 1, text.size(), f);
            written = replacement_close(f, target, written_to);
        }
        error = errno;
    }
    if (!written && !write_failure_reported) {
        write_failure_reported = true;
        report_write_failure(file_path, error);
    }
}
