// Makes the seed inputs of the fuzz targets the way such files are made for
// real: archives by Info-ZIP zip, WAV samples by sox, PNG pictures by
// netpbm, and states, NVRAM,
// input settings, recordings and "xobu.cfg" by the program's own writers on
// the fuzz board. Usage: make_seeds <folder>; one folder per target is made
// inside it (zip, romset, wav, state, nvram, inpconfig, playback, config,
// language, png, hiscore, history, cheat).
#include "cpuexec.h"
#include "dos/config.h"
#include "dos/fileio.h"
#include "fuzz_support.h"


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path out;
int failures = 0;

void seed(const std::string &target, const std::string &name, const std::string &bytes)
{
    if (bytes.empty()) {
        std::fprintf(stderr, "make_seeds: %s/%s came out empty\n", target.c_str(), name.c_str());
        failures++;
        return;
    }
    fs::create_directories(out / target);
    FILE *f = std::fopen((out / target / name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Runs a shell command in the work folder; a failure is counted.
void shell(const std::string &command)
{
    if (std::system(("cd '" + fuzz::scratch() + "' && " + command).c_str()) != 0) {
        std::fprintf(stderr, "make_seeds: failed: %s\n", command.c_str());
        failures++;
    }
}

std::string text_bytes(std::size_t length, unsigned seed)
{
    std::string s;
    for (std::size_t i = 0; i < length; i++) {
        seed = seed * 1103515245u + 12345u;
        s += char('a' + (seed >> 16) % 7);
    }
    return s;
}

void zip_seeds()
{
    fuzz::write("zs/a.rom", text_bytes(300, 1));
    fuzz::write("zs/b.rom", text_bytes(64, 2));
    fuzz::write("zs/dir/c.rom", text_bytes(40, 3));
    shell("cd zs && zip -q -9 ../z1.zip a.rom b.rom");
    shell("cd zs && zip -q -0 ../z2.zip a.rom");
    shell("cd zs && zip -q -r ../z3.zip dir b.rom");
    shell("cd zs && echo 'a comment' | zip -q -z ../z4.zip b.rom");
    shell("cd zs && zip -q - a.rom b.rom > ../z5.zip");        // streamed: data descriptors
    shell("cd zs && zip -q - - < b.rom > ../z6.zip");          // a member read from a pipe
    for (const char *name : {"z1.zip", "z2.zip", "z3.zip", "z4.zip", "z5.zip", "z6.zip"})
        seed("zip", name, fuzz::read(name));
}

void romset_seeds()
{
    int parents = 0, clones = 0;
    const fuzz::rom_file *parent = fuzz::parent_roms(parents);
    const fuzz::rom_file *clone = fuzz::clone_roms(clones);
    std::string parent_list, clone_list;
    for (int i = 0; i < parents; i++)
        parent_list += std::string(" ") + parent[i].name;
    for (int i = 0; i < clones; i++)
        clone_list += std::string(" ") + clone[i].name;
    fuzz::write_set_folder(fuzz::fuzz_clone_index);
    shell("cd roms/fuzzgame && zip -q -9 ../../p9.zip" + parent_list);
    shell("cd roms/fuzzgame && zip -q -0 ../../p0.zip" + parent_list);
    shell("cd roms/fuzzclon && zip -q -9 ../../c9.zip" + clone_list);
    seed("romset", "parent-zip", "\x02" + fuzz::read("p9.zip"));
    seed("romset", "parent-stored", "\x02" + fuzz::read("p0.zip"));
    seed("romset", "clone-zip", "\x03" + fuzz::read("c9.zip"));
    seed("romset", "clone-parent-zip", "\x07" + fuzz::read("p9.zip"));
    seed("romset", "parent-file", std::string("\x00\x02", 2) + parent[2].bytes);
    seed("romset", "clone-file", std::string("\x01\x01", 2) + clone[1].bytes);
    fuzz::remove("roms/fuzzclon");
}

void wav_seeds()
{
    shell("sox -n -r 8000 -b 8 -c 1 -e unsigned-integer w8.wav synth 0.005 sine 440");
    shell("sox -n -r 11025 -b 16 -c 1 -e signed-integer w16.wav synth 0.005 square 300");
    shell("sox -n -r 8000 -b 16 -c 2 w16s.wav synth 0.002 sine 440");
    shell("sox -n -r 8000 -c 1 -e a-law wal.wav synth 0.003 sine 440");   // a "fact" chunk before the data
    for (const char *name : {"w8.wav", "w16.wav", "w16s.wav", "wal.wav"})
        seed("wav", name, fuzz::read(name));
}

// One run of the board that saves state "1" after its second frame and
// records its inputs; NVRAM and both input settings files are written at
// its end.
void board_seeds()
{
    fuzz::frame_hook = [](int frame) {
        if (frame == 2)
            cpu_schedule_state(1, '1');
    };
    options.record = osd_fopen(fuzz::fuzz_game_name, nullptr, file_type_input_log, 1);
    char header[32] = "fuzzgame";
    osd_fwrite(options.record, header, sizeof header);
    fuzz::run_board(6);
    osd_fclose(options.record);
    options.record = nullptr;
    fuzz::frame_hook = nullptr;

    seed("state", "slot1.sta", fuzz::read("STA/fuzzgame-1.sta"));
    seed("nvram", "fuzzgame.nv", fuzz::read("NVRAM/fuzzgame.nv"));
    const std::string game_cfg = fuzz::read("CFG/fuzzgame.cfg");
    const std::string default_cfg = fuzz::read("CFG/default.cfg");
    seed("inpconfig", "game.cfg", std::string(1, '\0') + game_cfg);
    seed("inpconfig", "default.cfg", "\x01" + default_cfg);
    // The same bodies under the signatures of the older formats, so that
    // their readers are reached from the start.
    for (int older = 1; older <= 3 && game_cfg.size() > 8 && default_cfg.size() > 8; older++) {
        std::string g = game_cfg, d = default_cfg;
        g[7] = char(g[7] - older);
        d[7] = char(d[7] - older);
        seed("inpconfig", "game-old" + std::to_string(older) + ".cfg", std::string(1, '\0') + g);
        seed("inpconfig", "default-old" + std::to_string(older) + ".cfg", "\x01" + d);
    }
    const std::string recording = fuzz::read("INP/fuzzgame.inp");
    // The first byte: the loose file (0), or the member of INP/fuzzgame.zip,
    // stored (1) or deflated (3).
    const std::string headless = recording.size() > 32 ? recording.substr(32) : "";
    seed("playback", "with-header.inp", '\0' + recording);
    seed("playback", "without-header.inp", '\0' + headless);
    seed("playback", "zipped.inp", "\x03" + recording);
    seed("playback", "stored.inp", "\x01" + headless);
    std::string clone_header(32, '\0');
    clone_header.replace(0, 8, fuzz::fuzz_clone_name);
    seed("playback", "clone.inp", '\0' + clone_header + headless);
}

void config_seeds()
{
    fuzz::write("xobu.cfg", "[config]\nsamplerate = 22050\ndepth = 16\n[fuzzgame]\nrompath = roms;more\n");
    seed("config", "small.cfg", fuzz::read("xobu.cfg"));
    // The file the options reader makes from nothing: every setting.
    fuzz::write("xobu.cfg", "");
    fuzz::use_settings_file(fuzz::path("xobu.cfg"));
    static char program[] = "xobu", game[] = "fuzzgame";
    static char *argv[] = {program, game, nullptr};
    parse_options(2, argv, fuzz::fuzz_game_index, "");
    get_inp_dir();
    if (options.language_file)
        osd_fclose(options.language_file);
    options = {};
    fuzz::finish_settings_file();
    seed("config", "defaults.cfg", fuzz::read("xobu.cfg"));
}

// Language files of the grammar the UI-strings reader takes, with LF and
// with CRLF line ends.
void language_seeds()
{
    const std::string files[] = {
        "; a language file\n[LangInfo]\nVersion=2\nLanguage=Deutsch\nAuthor=Someone\nFont=plain\n\n"
        "[Strings]\nReturn to Main Menu\nZurueck zum Hauptmenue\nOn\nAn\nOff\nAus\n",
        "[Strings]\nIF YOU ARE NOT LEGALLY ENTITLED TO PLAY \"%s\" ON THIS EMULATOR, PRESS ESC.\n"
        "100%% \"%s\"\n\x11\n<\n\x1a\n>\n[Other]\nOn\nEin\n",
        "[Strings]\nOn\n" + std::string(300, 'x') + "\nOff\n",
    };
    int n = 0;
    for (const std::string &f : files) {
        std::string crlf;
        for (char c : f)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        seed("language", "lf" + std::to_string(n) + ".lng", f);
        seed("language", "crlf" + std::to_string(n) + ".lng", crlf);
        n++;
    }
}

// Pictures by netpbm: a palette picture with a "Screen" text and a
// transparent colour, grey, RGB, 1-bit, 16-bit and interlaced ones.
void png_seeds()
{
    std::string colours = "P6\n12 9\n255\n", grey = "P5\n17 5\n255\n", rgb = "P6\n9 7\n255\n";
    for (int i = 0; i < 12 * 9; i++)
        colours += std::string{char(i % 4 * 60), char(i / 12 * 20), char(i % 3 * 100)};
    for (int i = 0; i < 17 * 5; i++)
        grey += char(i * 3);
    for (int i = 0; i < 9 * 7; i++)
        rgb += std::string{char(i * 4), char(255 - i * 3), char(i * i)};
    fuzz::write("p/colours.ppm", colours);
    fuzz::write("p/grey.pgm", grey);
    fuzz::write("p/rgb.ppm", rgb);
    fuzz::write("p/text", "Screen 0x10 0x20 0x40 0x30\nTitle fuzz seed\n");
    shell("cd p && pnmtopng -text text -transparent =rgb:00/00/00 colours.ppm > ../palette.png 2>/dev/null");
    shell("cd p && pnmtopng grey.pgm > ../grey.png 2>/dev/null");
    shell("cd p && pnmtopng -force rgb.ppm > ../rgb.png 2>/dev/null");
    shell("cd p && pgmtopbm grey.pgm 2>/dev/null | pnmtopng > ../bits.png 2>/dev/null");
    shell("cd p && pnmdepth 65535 rgb.ppm 2>/dev/null | pnmtopng > ../deep.png 2>/dev/null");
    shell("cd p && pnmtopng -interlace colours.ppm > ../interlaced.png 2>/dev/null");
    // The first byte: the file as it is (0), loose or in the game's artwork
    // archive, stored (2) or deflated (6).
    for (const char *name : {"palette.png", "grey.png", "rgb.png", "bits.png", "deep.png", "interlaced.png"})
        seed("png", name, '\0' + fuzz::read(name));
    seed("png", "zipped-palette.png", "\x06" + fuzz::read("palette.png"));
    seed("png", "stored-rgb.png", "\x02" + fuzz::read("rgb.png"));
    // Pictures built by the target from their fields (first byte odd): width,
    // height, depth and colour type (indexes into 1, 2, 4, 8, 16 and 0, 2,
    // 3, 4, 6), flags, palette and alpha entries, then the bytes that follow;
    // one for each depth of each colour type, in every combination of the
    // flags that matter to the decoder.
    const struct {
        char depth, type;
    } kinds[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {3, 1}, {4, 1}, {0, 2},
                 {1, 2}, {2, 2}, {3, 2}, {3, 3}, {4, 3}, {3, 4}, {4, 4}};
    int n = 0;
    for (const auto &kind : kinds) {
        const char flags = char((n % 6 == 5 ? 1 : 0) | 4 | (n % 3 == 0 ? 8 : 0) | (n % 4 == 1 ? 16 : 0) | (n % 5 == 2 ? 32 : 0));
        std::string fields = {char(n % 2 ? 7 : 13), char(n % 3 ? 5 : 11), kind.depth, kind.type, flags, char(15), char(6)};
        fields += text_bytes(3 * 16 + 6 + 4, unsigned(n));   // palette, alpha, the "Screen" numbers
        for (int i = 0; i < 900; i++)
            fields += char(i % 5 == 0 ? i / 5 : i * 7 + n);   // rows: filter bytes 0-4 by turns, pixels
        const char mode = n % 4 == 3 ? '\x07' : '\x01';
        seed("png", "built-" + std::to_string(n) + ".png", mode + fields);
        n++;
    }
}

} // namespace

// Text databases, written here: the high-score database (whose ranges in
// ROM count as set up at once, so that the load runs) and the history
// databases.
void database_seeds()
{
    seed("hiscore", "blocks",
         "other:\n0:ff0000:2:11:22\n\nfuzzgame:\ncafe:\n0:ff0100:8:5a:a5\n1:f010:4:c3:3c\nnext:\n1:f000:2:01:02\n");
    seed("hiscore", "crlf", "fuzzgame:\r\n0:ff0000:10:00:00\r\n1:f000:100:00:00\r\n");
    seed("hiscore", "rom", "fuzzgame:\n0:0:10:00:00\n1:20:8:00:00\n0:ff0700:100:00:00\n");
    seed("hiscore", "long", "fuzzgame:\n1:" + std::string(30, '0') + "f000:2:aa:bbbbbcc 1:f010:2:cc:dd\n2:0:1\n");
    seed("history", "records",
         "$info=fuzzgame,\n$bio\n\nThe fuzz board, 1992 = a test\n\n$end\n"
         "$info=nosuch,fuzzclon\n$xobu\n\nNotes: none\n\n- more -\n\n$end\n");
    seed("history", "crlf", "$INFO=FuzzGame\r\n$Bio\r\n\r\nOne\r\ntwo\r\n\r\n$end\r\n$info=fuzzgame\r\n$xobu\r\n\r\n"
                            + text_bytes(200, 4) + "\r\n");
}

// Cheat files of the fuzz game: every kind of line, sub-cheats, a note, CRLF.
void cheat_seeds()
{
    seed("cheat", "types",
         "; a comment\nother:0:ff0000:1:0:Other\nfuzzgame:0:ff0010:5:0:Hold:Keeps it\n"
         "fuzzgame:0:ff0012:7:1:Once\nfuzzgame:1:f010:9:502\nfuzzgame:0:ff0014:3:5:Wait\n"
         "fuzzgame:0:ff0016:3:8:Compare\nfuzzgame:0:ff0018:f0:22:Or\nfuzzgame:0:ff001a:f:42:Clear\n"
         "fuzzgame:0:ff001c:20:62:Bcd\nfuzzgame:0:ff001e:1:75:Once bcd\nfuzzgame:0:0:0:998:Flag\n"
         "fuzzgame:0:0:0:999:Note:Text\n");
    seed("cheat", "crlf", "fuzzgame:1:f020:aa:0:Sound\r\nfuzzgame:1:1f021:1:560\r\nfuzzgame:2:0:0:0:Bad\r\n");
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    out = fs::absolute(argv[1]);
    fs::remove_all(out);
    fuzz::start((out / "work").c_str());
    zip_seeds();
    romset_seeds();
    wav_seeds();
    board_seeds();
    config_seeds();
    language_seeds();
    png_seeds();
    database_seeds();
    cheat_seeds();
    fs::remove_all(out / "work");
    return failures ? 1 : 0;
}
