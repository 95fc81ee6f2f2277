// The settings file ("xobu.cfg"): lines of "key = value" in sections headed
// "[name]", read once, and completed with the settings it lacks. The file is
// added to, and a setting's value may be replaced where it stands: every
// other byte the user wrote stays as it was, and each added setting goes
// into its own section, so that the next run finds it there and adds nothing
// (a second run leaves the file as the first left it).
//
// The format as read:
// - lines end at "\n", "\r\n" or "\r"; the last line may lack an end;
// - spaces and tabs around a line, a key and a value do not count;
// - "[name]" begins the section "name"; a line beginning with "#" is a
//   comment; "key = value" is a setting of the current section (settings
//   before the first section header belong to the section ""); any other
//   line counts for nothing;
// - section names and keys are compared without regard to letter case; a
//   section may be split over several headers; the first setting of a key
//   with a value counts, and a key without a value counts as missing.
#pragma once
#include <string>

// Reads the file, replacing the one read before. A file that does not exist
// is taken as empty (and is made when settings are added); one that exists
// but cannot be read is taken as empty and never written, cfgfile_save
// reporting the refusal as it does a file that cannot be written.
void cfgfile_open(const char *path);

// The value of the key in the section ("" or null: the settings before the
// first section), or null when it has none.
const char *cfgfile_get(const char *section, const char *key);

// Adds "key = value" to the section of the file (at the end of its first
// part; a new section goes at the end of the file, after a blank line),
// ending each line the way the file's first line ends. Written by
// cfgfile_save.
void cfgfile_add(const char *section, const char *key, const std::string &value);

// Gives the key of the section this value: the first line of the key in
// the section (the one cfgfile_get reads, or the first without a value when
// none has one) gets the new value in place of its old one, its key, spacing
// and line end kept; a key the section lacks is added as by cfgfile_add.
// The same value changes nothing. Written by cfgfile_save.
void cfgfile_set(const char *section, const char *key, const std::string &value);

// Writes the file when settings were added or changed since it was read or last
// written. A file that cannot be written is reported in one line on standard
// error, once; the run goes on with the settings as read.
void cfgfile_save();

// The whole text of the file as it stands (with the added settings).
std::string cfgfile_text();
