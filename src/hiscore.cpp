#include "hiscore.h"

#include "cpuintrf.h"
#include "osd_file.h"
#include "osd_log.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::vector<hiscore_range> ranges;
std::string game_name;   // whose file is loaded and saved
bool loaded = false;

constexpr std::size_t max_line = 47;

// Lines of the database through osd_fread, so that every kind of handle
// serves: at most max_line characters of each, carriage returns dropped,
// the rest of a longer line skipped.
class line_reader {
public:
    explicit line_reader(FakeFileHandle *file) : file_(file) {}
    // The next line without its line feed; false at the end of the file.
    bool next(std::string &line)
    {
        line.clear();
        int c = get();
        if (c < 0)
            return false;
        for (; c >= 0 && c != '\n'; c = get())
            if (c != '\r' && line.size() < max_line)
                line += char(c);
        return true;
    }

private:
    int get()
    {
        if (pos_ == len_) {
            const int n = osd_fread(file_, buf_.data(), int(buf_.size()));
            if (n <= 0)
                return -1;
            pos_ = 0;
            len_ = std::size_t(n);
        }
        return buf_[pos_++];
    }
    FakeFileHandle *file_;
    std::array<unsigned char, 4096> buf_;
    std::size_t pos_ = 0, len_ = 0;
};

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The line starts the block of the game: its name, then a colon.
bool names_game(const std::string &line, const char *name)
{
    const std::size_t n = std::strlen(name);
    return line.size() > n && line.compare(0, n, name) == 0 && line[n] == ':';
}

// Only a colon followed by a hex digit makes a range line, so that a name
// line such as "cafe:" is none.
bool is_range_line(const std::string &line)
{
    const std::size_t colon = line.find(':');
    return colon != std::string::npos && colon + 1 < line.size() && hex_digit(line[colon + 1]) >= 0;
}

// The five fields of a range line; those after the end of the line are 0.
std::array<std::uint32_t, 5> range_fields(const std::string &line)
{
    std::array<std::uint32_t, 5> fields{};
    std::size_t i = 0;
    for (std::uint32_t &field : fields) {
        if (i > line.size())
            break;
        for (int d; i < line.size() && (d = hex_digit(line[i])) >= 0; i++)
            field = field * 16 + std::uint32_t(d);
        i++;   // the character that ended the field
    }
    return fields;
}

// Why a range cannot be used on this machine, or null.
const char *range_fault(const hiscore_range &r)
{
    if (r.cpu >= cpu_get_total())
        return "no such CPU";
    if (r.length == 0)
        return "length 0";
    if (std::uint64_t(r.address) + r.length - 1 > cpu_address_mask(r.cpu))
        return "past the end of the CPU's address space";
    return nullptr;
}

} // namespace

void hiscore_read_database(FakeFileHandle *db, const char *name)
{
    ranges.clear();
    game_name = name;
    enum { find_name, find_data, fetch_data } mode = find_name;
    line_reader reader(db);
    std::string line;
    while (reader.next(line)) {
        if (mode == find_name) {
            if (names_game(line, name))
                mode = find_data;
        } else if (is_range_line(line)) {
            const std::array<std::uint32_t, 5> f = range_fields(line);
            // A CPU number past the table is kept as one no machine has.
            const hiscore_range r{f[0] < unsigned(MAX_CPU) ? int(f[0]) : MAX_CPU, f[1], f[2], f[3], f[4]};
            if (const char *fault = range_fault(r))
                log_printf("hiscore.dat: %s: range \"%s\" skipped (%s)\n", name, line.c_str(), fault);
            else
                ranges.push_back(r);
            mode = fetch_data;
        } else if (mode == fetch_data) {
            break;
        }
    }
}

void hiscore_open(const char *name)
{
    ranges.clear();
    loaded = false;
    game_name = name;
    if (FakeFileHandle *db = osd_fopen(nullptr, "hiscore.dat", file_type_hiscore_db, 0)) {
        hiscore_read_database(db, name);
        osd_fclose(db);
    }
}

const std::vector<hiscore_range> &hiscore_ranges() { return ranges; }

void hiscore_init()
{
    for (const hiscore_range &r : ranges) {
        cpu_memory_write_byte(r.cpu, r.address, int(~r.start_value & 0xff));
        cpu_memory_write_byte(r.cpu, r.address + r.length - 1, int(~r.end_value & 0xff));
    }
    loaded = false;
}

int hiscore_is_ready()
{
    for (const hiscore_range &r : ranges)
        if (unsigned(cpu_memory_read_byte(r.cpu, r.address)) != r.start_value ||
            unsigned(cpu_memory_read_byte(r.cpu, r.address + r.length - 1)) != r.end_value)
            return 0;
    return 1;
}

void hiscore_update()
{
    if (!ranges.empty() && !loaded && hiscore_is_ready())
        hiscore_load();
}

void hiscore_load()
{
    loaded = true;
    FakeFileHandle *f = osd_fopen(game_name.c_str(), nullptr, file_type_hiscore, 0);
    if (!f)
        return;
    std::array<data8_t, 1024> chunk;
    for (const hiscore_range &r : ranges) {
        for (unsigned done = 0; done < r.length;) {
            const int want = int(std::min<std::size_t>(chunk.size(), r.length - done));
            const int got = std::max(osd_fread(f, chunk.data(), want), 0);
            for (int i = 0; i < got; i++)
                cpu_memory_write_byte(r.cpu, r.address + done + unsigned(i), chunk[std::size_t(i)]);
            done += unsigned(got);
            if (got < want) {
                log_printf("hiscore: %s: the file ends after %u of the %u bytes of the range at %x\n",
                           game_name.c_str(), done, r.length, r.address);
                osd_fclose(f);
                return;
            }
        }
    }
    osd_fclose(f);
}

void hiscore_save()
{
    FakeFileHandle *f = osd_fopen(game_name.c_str(), nullptr, file_type_hiscore, 1);
    if (!f)
        return;
    std::array<data8_t, 1024> chunk;
    for (const hiscore_range &r : ranges) {
        for (unsigned done = 0; done < r.length;) {
            const int count = int(std::min<std::size_t>(chunk.size(), r.length - done));
            for (int i = 0; i < count; i++)
                chunk[std::size_t(i)] = data8_t(cpu_memory_read_byte(r.cpu, r.address + done + unsigned(i)));
            if (osd_fwrite(f, chunk.data(), count) != count) {
                log_printf("hiscore: %s: the file could not be written\n", game_name.c_str());
                osd_fdiscard(f);
                return;
            }
            done += unsigned(count);
        }
    }
    osd_fclose(f);
}

void hiscore_close()
{
    if (loaded)
        hiscore_save();
    ranges.clear();
    loaded = false;
}
