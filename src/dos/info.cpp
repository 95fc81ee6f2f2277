#include "dos/info.h"

#include "audit.h"
#include "common.h"
#include "cpuintrf.h"
#include "datafile.h"
#include "driver.h"
#include "sndintrf.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

void print_c_string(std::FILE *out, const char *s)
{
    std::fputc('"', out);
    for (; s && *s; s++) {
        auto c = static_cast<unsigned char>(*s);
        switch (c) {
        case '\a': std::fputs("\\a", out); break;
        case '\b': std::fputs("\\b", out); break;
        case '\t': std::fputs("\\t", out); break;
        case '\n': std::fputs("\\n", out); break;
        case '\v': std::fputs("\\v", out); break;
        case '\f': std::fputs("\\f", out); break;
        case '\r': std::fputs("\\r", out); break;
        case '"': std::fputs("\\\"", out); break;
        case '\\': std::fputs("\\\\", out); break;
        default:
            if (c >= ' ' && c <= '~')
                std::fputc(c, out);
            else
                std::fprintf(out, "\\x%02x", unsigned(c));
        }
    }
    std::fputc('"', out);
}

void print_identifier(std::FILE *out, const char *s)
{
    if (!s) {
        std::fputs("null", out);
        return;
    }
    for (; *s; s++) {
        char c = *s;
        if (std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '(' || c == ')')
            c = '_';
        std::fputc(c, out);
    }
}

static const char *region_name(std::uint32_t type, char *buffer, std::size_t size)
{
    if (type >= REGION_CPU1 && type <= REGION_CPU8)
        std::snprintf(buffer, size, "cpu%u", unsigned(type - REGION_CPU1 + 1));
    else if (type >= REGION_GFX1 && type <= REGION_GFX8)
        std::snprintf(buffer, size, "gfx%u", unsigned(type - REGION_GFX1 + 1));
    else if (type == REGION_PROMS)
        std::snprintf(buffer, size, "proms");
    else if (type >= REGION_SOUND1 && type <= REGION_SOUND8)
        std::snprintf(buffer, size, "sound%u", unsigned(type - REGION_SOUND1 + 1));
    else if (type >= REGION_USER1 && type <= REGION_USER8)
        std::snprintf(buffer, size, "user%u", unsigned(type - REGION_USER1 + 1));
    else
        std::snprintf(buffer, size, "0x%x", unsigned(type));
    return buffer;
}

// The parent's file that a file of a clone merges with: the first of the
// parent's files with its CRC, unless a later one also has its name.
static const RomModule *merge_file(const game_driver *parent, const RomModule *file)
{
    const RomModule *merge = nullptr;
    if (!parent || !parent->rom)
        return nullptr;
    for (const RomModule *region = rom_first_region(parent); region; region = rom_next_region(region))
        for (const RomModule *prom = rom_first_file(region); prom; prom = rom_next_file(prom))
            if (ROM_GETCRC(prom) == ROM_GETCRC(file) &&
                (!merge || std::strcmp(ROM_GETNAME(prom), ROM_GETNAME(file)) == 0))
                merge = prom;
    return merge;
}

void print_game_roms(std::FILE *out, const game_driver *game)
{
    if (!game->rom)
        return;
    if (is_clone(game))
        std::fprintf(out, "\tromof %s\n", game->clone_of->name);

    for (const RomModule *region = rom_first_region(game); region; region = rom_next_region(region))
        for (const RomModule *file = rom_first_file(region); file; file = rom_next_file(file)) {
            const char *name = ROM_GETNAME(file);
            const RomModule *merge = ROM_GETCRC(file) ? merge_file(game->clone_of, file) : nullptr;
            char region_text[16];

            std::fprintf(out, "\trom (");
            if (name[0])
                std::fprintf(out, " name %s", name);
            if (merge)
                std::fprintf(out, " merge %s", ROM_GETNAME(merge));
            std::fprintf(out, " size %d", int(rom_file_length(file)));
            std::fprintf(out, " crc %08x", unsigned(ROM_GETCRC(file)));
            std::fprintf(out, " region %s",
                         region_name(ROMREGION_GETTYPE(region), region_text, sizeof region_text));
            std::uint32_t flags = ROMREGION_GETFLAGS(region);
            if (flags == ROMREGION_DISPOSE)
                std::fprintf(out, " flags dispose");
            else if (flags == ROMREGION_SOUNDONLY)
                std::fprintf(out, " flags soundonly");
            else if (flags)
                std::fprintf(out, " flags 0x%x", unsigned(flags));
            std::fprintf(out, " offs %x", unsigned(ROM_GETOFFSET(file)));
            std::fprintf(out, " )\n");
        }
}

void print_game_chips(std::FILE *out, const game_driver *game)
{
    const machine_driver *drv = game->drv;
    for (const machine_cpu &cpu : drv->cpu) {
        if (cpu.cpu_type == 0)
            continue;
        std::fprintf(out, "\tchip (");
        std::fprintf(out, (cpu.cpu_type & CPU_AUDIO_CPU) ? " type cpu flags audio" : " type cpu");
        std::fprintf(out, " name ");
        print_identifier(out, cpu_type_name(cpu.cpu_type));
        std::fprintf(out, " clock %d", cpu.cpu_clock);
        std::fprintf(out, " )\n");
    }
    for (const machine_sound &sound : drv->sound) {
        if (sound.sound_type == 0)
            continue;
        int count = std::max(1, sound_chip_count(&sound));
        int clock = sound_chip_clock(&sound);
        for (int i = 0; i < count; i++) {
            std::fprintf(out, "\tchip ( type audio name ");
            print_identifier(out, sound_chip_name(&sound));
            if (clock)
                std::fprintf(out, " clock %d", clock);
            std::fprintf(out, " )\n");
        }
    }
}

void print_game_video(std::FILE *out, const game_driver *game)
{
    const machine_driver *drv = game->drv;
    const rectangle &area = drv->default_visible_area;
    int width = area.max_x - area.min_x + 1, height = area.max_y - area.min_y + 1;
    bool vector = drv->video_attributes & VIDEO_TYPE_VECTOR;
    bool swap = game->flags & ORIENTATION_SWAP_XY;

    std::fprintf(out, "\tvideo (");
    std::fprintf(out, vector ? " screen vector" : " screen raster");
    std::fprintf(out, " orientation %s", swap ? "vertical" : "horizontal");
    if (!vector)
        std::fprintf(out, " x %d y %d", swap ? height : width, swap ? width : height);
    std::fprintf(out, " colors %u", drv->total_colors);
    std::fprintf(out, " freq %f", double(drv->frames_per_second));
    std::fprintf(out, " )\n");
}

void print_game_sound(std::FILE *out, const game_driver *game)
{
    const machine_driver *drv = game->drv;
    bool has_sound = std::any_of(std::begin(drv->sound), std::end(drv->sound),
                                 [](const machine_sound &s) { return s.sound_type != 0; });
    if (!has_sound)
        has_sound = std::any_of(std::begin(drv->cpu), std::end(drv->cpu),
                                [](const machine_cpu &c) { return (c.cpu_type & CPU_AUDIO_CPU) != 0; });
    int channels = !has_sound ? 0 : (drv->sound_attributes & SOUND_SUPPORTS_STEREO) ? 2 : 1;
    std::fprintf(out, "\tsound ( channels %d )\n", channels);
}

void print_game_input(std::FILE *out, const game_driver *game)
{
    int players = 0, buttons = 0, coins = 0;
    const char *control = nullptr, *service = nullptr, *tilt = nullptr;

    for (const input_port_template *in = game->input_ports; in && (in->type & 0xff) != IPT_END; in++) {
        std::uint32_t type = in->type & 0xff;
        // The flag bits of an extension entry hold its analog settings, not
        // a player number.
        if (type == IPT_EXTENSION)
            continue;
        players = std::max(players, int((in->type & IPF_PLAYERMASK) >> 16) + 1);
        bool four_way = in->type & IPF_4WAY;
        if (type >= IPT_JOYSTICK_UP && type <= IPT_JOYSTICK_RIGHT)
            control = four_way ? "joy4way" : "joy8way";
        else if (type >= IPT_JOYSTICKRIGHT_UP && type <= IPT_JOYSTICKLEFT_RIGHT)
            control = four_way ? "doublejoy4way" : "doublejoy8way";
        else if (type == IPT_PADDLE)
            control = "paddle";
        else if (type == IPT_DIAL)
            control = "dial";
        else if (type == IPT_TRACKBALL_X || type == IPT_TRACKBALL_Y)
            control = "trackball";
        else if (type == IPT_AD_STICK_X || type == IPT_AD_STICK_Y)
            control = "stick";
        else if (type >= IPT_BUTTON1 && type <= IPT_BUTTON8)
            buttons = std::max(buttons, int(type - IPT_BUTTON1) + 1);
        else if (type >= IPT_COIN1 && type <= IPT_COIN4)
            coins = std::max(coins, int(type - IPT_COIN1) + 1);
        else if (type == IPT_SERVICE)
            service = "yes";
        else if (type == IPT_TILT)
            tilt = "yes";
    }

    std::fprintf(out, "\tinput (");
    if (players)
        std::fprintf(out, " players %d", players);
    if (control)
        std::fprintf(out, " control %s", control);
    if (buttons)
        std::fprintf(out, " buttons %d", buttons);
    if (coins)
        std::fprintf(out, " coins %d", coins);
    if (service)
        std::fprintf(out, " service %s", service);
    if (tilt)
        std::fprintf(out, " tilt %s", tilt);
    std::fprintf(out, " )\n");
}

void print_game_switches(std::FILE *out, const game_driver *game)
{
    const input_port_template *in = game->input_ports;
    if (!in)
        return;
    while ((in->type & 0xff) != IPT_END) {
        if ((in->type & 0xff) != IPT_DIPSWITCH_NAME) {
            in++;
            continue;
        }
        std::uint16_t default_value = in->default_value;
        const char *default_name = nullptr;
        std::fprintf(out, "\tdipswitch ( name ");
        print_c_string(out, in->name);
        for (in++; (in->type & 0xff) == IPT_DIPSWITCH_SETTING; in++) {
            std::fprintf(out, " entry ");
            print_c_string(out, in->name);
            if (!default_name && in->default_value == default_value)
                default_name = in->name;
        }
        if (default_name) {
            std::fprintf(out, " default ");
            print_c_string(out, default_name);
        }
        std::fprintf(out, " )\n");
    }
}

void print_game_driver_status(std::FILE *out, const game_driver *game)
{
    std::uint32_t flags = game->flags;
    std::fprintf(out, "\tdriver (");
    std::fprintf(out, (flags & GAME_NOT_WORKING) ? " status preliminary" : " status good");
    std::fprintf(out, (flags & GAME_WRONG_COLORS)       ? " color preliminary"
                      : (flags & GAME_IMPERFECT_COLORS) ? " color imperfect"
                                                        : " color good");
    std::fprintf(out, (flags & GAME_NO_SOUND)          ? " sound preliminary"
                      : (flags & GAME_IMPERFECT_SOUND) ? " sound imperfect"
                                                       : " sound good");
    std::fprintf(out, (flags & GAME_REQUIRES_16BIT) ? " colordeep 16" : " colordeep 8");
    std::fprintf(out, " )\n");
}

static bool all_digits(const char *s)
{
    for (; *s; s++)
        if (!std::isdigit(static_cast<unsigned char>(*s)))
            return false;
    return true;
}

void print_game_info(std::FILE *out, const game_driver *game)
{
    std::fprintf(out, "game (\n");
    std::fprintf(out, "\tname %s\n", game->name);
    if (game->description) {
        std::fprintf(out, "\tdescription ");
        print_c_string(out, game->description);
        std::fprintf(out, "\n");
    }
    if (game->year && all_digits(game->year))
        std::fprintf(out, "\tyear %s\n", game->year);
    if (game->manufacturer) {
        std::fprintf(out, "\tmanufacturer ");
        print_c_string(out, game->manufacturer);
        std::fprintf(out, "\n");
    }

    constexpr std::size_t history_size = 16384;
    auto history = std::make_unique<char[]>(history_size);
    if (datafile_load_history(game, history.get(), history_size) == 0) {
        std::fprintf(out, "\thistory ");
        print_c_string(out, history.get());
        std::fprintf(out, "\n");
    }

    if (is_clone(game))
        std::fprintf(out, "\tcloneof %s\n", game->clone_of->name);

    print_game_roms(out, game);
    print_game_chips(out, game);
    print_game_video(out, game);
    print_game_sound(out, game);
    print_game_input(out, game);
    print_game_switches(out, game);
    print_game_driver_status(out, game);
    std::fprintf(out, ")\n\n");
}

void print_all_game_info(std::FILE *out, const game_driver *const *games)
{
    for (; *games; games++)
        print_game_info(out, *games);
}
