#include "dos/frontend.h"

#include "cpuexec.h"
#include "cpuintrf.h"
#include "driver.h"
#include "dos/cfgfile.h"
#include "dos/config.h"
#include "dos/fileio.h"
#include "dos/fronthlp.h"
#include "osd_log.h"
#include "dos/msdos.h"
#include "dos/sound.h"
#include "osd_time.h"
#include "pc/conio.h"
#include "pc/strcase.h"
#include "xobu.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

// The header of an input recording: the game's short name, zero-filled.
static constexpr std::size_t input_log_header_size = 32;

static bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

static bool same_letter_or_char(char typed, char ref)
{
    if (typed == ref)
        return true;
    return is_ascii_letter(typed) && is_ascii_letter(ref) && (typed | 0x20) == (ref | 0x20);
}

int fuzzy_name_compare(const char *typed, const char *reference)
{
    int distance = 0;
    bool matched = true;
    if (!*typed)
        return 0;
    for (; *reference; reference++) {
        if (same_letter_or_char(*typed, *reference)) {
            matched = true;
            if (!*++typed)
                return distance;
        } else {
            if (matched)
                distance++;
            matched = false;
        }
    }
    return distance + int(std::strlen(typed));
}

game_argument split_game_argument(const char *argument)
{
    std::string text = argument;
    game_argument result;
    std::size_t cut = text.find_last_of("\\/");
    if (cut == std::string::npos) {
        result.base_name = text;
    } else {
        result.directory = text.substr(0, cut);
        result.base_name = text.substr(cut + 1);
    }
    std::size_t dot = result.base_name.find('.');
    if (dot != std::string::npos)
        result.base_name.erase(dot);
    return result;
}

static bool is_working_clone(const game_driver *drv)
{
    return drv->clone_of && !(drv->clone_of->flags & NOT_A_DRIVER) && !(drv->flags & GAME_NOT_WORKING);
}

int find_game(const char *base_name)
{
    for (int i = 0; driver_list[i]; i++)
        if (stricmp(base_name, driver_list[i]->name) == 0)
            return i;

    int game = -1;
    int best = 9999;
    for (int i = 0; driver_list[i]; i++) {
        int distance = fuzzy_name_compare(base_name, driver_list[i]->description);
        if (distance < best || (distance == best && is_working_clone(driver_list[i]))) {
            best = distance;
            game = i;
        }
    }
    if (game >= 0)
        std::printf("fuzzy name compare, running %s\n", driver_list[game]->name);
    return game;
}

// The signal (SIGINT or SIGTERM) whose quit request the running machine
// took, or 0.
static volatile std::sig_atomic_t quit_signal;

void signal_handler(int signum)
{
    // An interrupt or a terminate while a machine runs asks it to quit at
    // the end of the frame; the run then ends by its normal path, and the
    // signal ends the program after it (xobu_main). A second one, or any
    // other signal, ends the program here and now.
    if ((signum == SIGINT || signum == SIGTERM) && !quit_signal && cpu_request_quit(signum == SIGINT)) {
        quit_signal = signum;
        return;
    }
    if (errorlog)
        std::fflush(errorlog);
    osd_exit();
    platform_stop_allegro();
    pc_clrscr();
    if (signum == SIGINT)
        cpu_dump_states();
    std::signal(signum, SIG_DFL);
    std::raise(signum);
}

int playback_game()
{
    char header[input_log_header_size] = {};
    osd_fread(options.playback, header, sizeof header);
    if (!std::isalnum(static_cast<unsigned char>(header[0]))) {
        osd_fseek(options.playback, 0, SEEK_SET);   // a recording without a header
        return -1;
    }
    std::size_t length = strnlen(header, sizeof header);
    for (int i = 0; driver_list[i]; i++)
        if (std::strlen(driver_list[i]->name) == length && std::memcmp(driver_list[i]->name, header, length) == 0) {
            std::printf("Playing back previously recorded game %s (%s) [press return]\n", driver_list[i]->name,
                        driver_list[i]->description);
            std::getchar();
            return i;
        }
    return -1;
}

// The name of the last "-record NAME" of the command line, or null.
static const char *record_name(int argc, char **argv)
{
    const char *name = nullptr;
    for (int i = 1; i + 1 < argc; i++)
        if (stricmp(argv[i], "-record") == 0)
            name = argv[++i];
    return name;
}

// Whether the handle's stream is a folder, which opens like a file here but
// has no bytes to read.
static bool is_folder(const FakeFileHandle *file)
{
    struct stat st;
    return file->file && fstat(fileno(file->file), &st) == 0 && S_ISDIR(st.st_mode);
}

// Opens the playback file. 0, or 1 when it does not exist, is a folder, or
// when the recording asked for would write over it (refused with one line,
// before anything is written).
static int open_playback(const char *name, const char *record)
{
    options.playback = osd_fopen(name, nullptr, file_type_input_log, 0);
    if (!options.playback || is_folder(options.playback)) {
        std::printf("Recording to play back not found: %s\n",
                    osd_write_path(name, nullptr, file_type_input_log).c_str());
        return 1;
    }
    std::string path = record ? osd_write_path(record, nullptr, file_type_input_log) : std::string();
    if (record && osd_is_file_at(options.playback, path)) {
        std::printf("-record %s would overwrite the recording played back (%s): refused\n", record, path.c_str());
        return 1;
    }
    return 0;
}

// Opens the recording and writes the header naming the game.
static void open_record(const char *name, int game)
{
    if (!name)
        return;
    options.record = osd_fopen(name, nullptr, file_type_input_log, 1);
    if (options.record) {
        char header[input_log_header_size] = {};
        std::memcpy(header, driver_list[game]->name, std::min(sizeof header, std::strlen(driver_list[game]->name)));
        osd_fwrite(options.record, header, sizeof header);
    }
}

static void close_option_files()
{
    for (FakeFileHandle **file : {&options.playback, &options.record, &options.language_file})
        if (*file) {
            osd_fclose(*file);
            *file = nullptr;
        }
}

int xobu_main(int argc, char **argv)
{
    options = {};
    ignorecfg = 0;
    log_close();
    int game = -1;
    const char *playback_name = nullptr;

    for (int i = 1; i < argc; i++) {
        if (stricmp(argv[i], "-ignorecfg") == 0)
            ignorecfg = 1;
        if (stricmp(argv[i], "-log") == 0)
            log_open("error.log");
        if (stricmp(argv[i], "-playback") == 0 && i + 1 < argc)
            playback_name = argv[++i];
    }
    set_options_command_line(argc, argv);
    warn_unknown_options(argc, argv);

    platform_start_allegro();
    quit_signal = 0;
    struct sigaction action = {};
    action.sa_handler = signal_handler;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);   // one handler at a time for the two quit signals
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGTERM, SIGINT, SIGQUIT})
        sigaction(sig, &action, nullptr);

    platform_config_in_memory();
    cfgfile_open("xobu.cfg");

    int res = run_frontend_action(argc, argv);
    if (res != 1234)
        return res;

    if (msdos_init_seal()) {
        std::printf("Unable to initialize SEAL\n");
        return 1;
    }
    init_ticker();
    get_inp_dir();

    if (playback_name) {
        if (open_playback(playback_name, record_name(argc, argv)) != 0) {
            close_option_files();
            return 1;
        }
        game = playback_game();
    }

    game_argument gamearg;
    if (game < 0) {
        const char *argument = nullptr;
        for (int i = 1; i < argc && !argument; i++)
            if (argv[i][0] != '-')
                argument = argv[i];
        if (argument) {
            gamearg = split_game_argument(argument);
            game = find_game(gamearg.base_name.c_str());
        }
        if (game < 0) {
            std::printf("Game \"%s\" not supported\n", argument ? argument : "");
            return 1;
        }
    }

    parse_options(argc, argv, game, gamearg.directory.c_str());

    if (soundcard == 0) {
        Machine->sample_rate = 0;
        options.samplerate = 0;
    }

    open_record(record_name(argc, argv), game);

    res = run_game(game);

    log_close();
    close_option_files();
    if (int sig = quit_signal) {
        // The run ended for a signal: now that everything is saved, the
        // program ends by that signal, so the caller sees the status it
        // gives (130 for Ctrl-C in a shell), as before.
        std::fflush(stdout);
        std::fflush(stderr);
        platform_stop_allegro();
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    return res;
}
