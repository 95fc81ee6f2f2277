// Input ports: the driver's input_port_template lists and their run-time
// InputPort form. The input-port module owns this header.
#pragma once
#include "input.h"
#include "memory.h"

#include <cstdint>

// Kinds (bits 0-7 of the type word).
enum : std::uint32_t {
    IPT_END = 1, IPT_PORT,
    IPT_JOYSTICK_UP, IPT_JOYSTICK_DOWN, IPT_JOYSTICK_LEFT, IPT_JOYSTICK_RIGHT,
    IPT_JOYSTICKRIGHT_UP, IPT_JOYSTICKRIGHT_DOWN, IPT_JOYSTICKRIGHT_LEFT, IPT_JOYSTICKRIGHT_RIGHT,
    IPT_JOYSTICKLEFT_UP, IPT_JOYSTICKLEFT_DOWN, IPT_JOYSTICKLEFT_LEFT, IPT_JOYSTICKLEFT_RIGHT,
    IPT_BUTTON1, IPT_BUTTON2, IPT_BUTTON3, IPT_BUTTON4, IPT_BUTTON5,
    IPT_BUTTON6, IPT_BUTTON7, IPT_BUTTON8, IPT_BUTTON9, IPT_BUTTON10,
    IPT_ANALOG_START = 26,
    IPT_PADDLE = 26, IPT_PADDLE_V, IPT_DIAL, IPT_DIAL_V, IPT_TRACKBALL_X, IPT_TRACKBALL_Y,
    IPT_AD_STICK_X, IPT_AD_STICK_Y, IPT_PEDAL,
    IPT_ANALOG_END = 34,
    IPT_START1 = 36, IPT_START2, IPT_START3, IPT_START4,
    IPT_COIN1 = 40, IPT_COIN2, IPT_COIN3, IPT_COIN4,
    IPT_SERVICE1 = 44, IPT_SERVICE2, IPT_SERVICE3, IPT_SERVICE4,
    IPT_SERVICE = 48, IPT_TILT = 49,
    IPT_DIPSWITCH_NAME = 50, IPT_DIPSWITCH_SETTING = 51,
    IPT_VBLANK = 52, IPT_UNKNOWN = 53, IPT_EXTENSION = 54,
    IPT_UI_CONFIGURE = 55, IPT_UI_ON_SCREEN_DISPLAY, IPT_UI_PAUSE, IPT_UI_RESET_MACHINE,
    IPT_UI_SHOW_GFX, IPT_UI_FRAMESKIP_DEC, IPT_UI_FRAMESKIP_INC, IPT_UI_THROTTLE,
    IPT_UI_SHOW_FPS, IPT_UI_SNAPSHOT, IPT_UI_TOGGLE_CHEAT, IPT_UI_UP, IPT_UI_DOWN,
    IPT_UI_LEFT, IPT_UI_RIGHT, IPT_UI_SELECT, IPT_UI_CANCEL, IPT_UI_PAN_UP,
    IPT_UI_PAN_DOWN, IPT_UI_PAN_LEFT, IPT_UI_PAN_RIGHT, IPT_UI_SHOW_PROFILER,
    IPT_UI_TOGGLE_UI, IPT_UI_TOGGLE_DEBUG, IPT_UI_TOGGLE_DEBUGGER = 79,
    IPT_UI_SAVE_STATE = 80, IPT_UI_LOAD_STATE = 81,
    __ipt_max
};

// Flag bits of the type word.
inline constexpr std::uint32_t IPF_PLAYERMASK = 0x00030000;
inline constexpr std::uint32_t IPF_PLAYER1 = 0;
inline constexpr std::uint32_t IPF_PLAYER2 = 0x00010000;
inline constexpr std::uint32_t IPF_PLAYER3 = 0x00020000;
inline constexpr std::uint32_t IPF_PLAYER4 = 0x00030000;
inline constexpr std::uint32_t IPF_8WAY = 0;
inline constexpr std::uint32_t IPF_4WAY = 0x00080000;
inline constexpr std::uint32_t IPF_IMPULSE = 0x00100000;
inline constexpr std::uint32_t IPF_TOGGLE = 0x00200000;
inline constexpr std::uint32_t IPF_REVERSE = 0x00400000;
inline constexpr std::uint32_t IPF_CENTER = 0x00800000;
inline constexpr std::uint32_t IPF_RESETCPU = 0x02000000;
inline constexpr std::uint32_t IPF_CHEAT = 0x40000000;
inline constexpr std::uint32_t IPF_UNUSED = 0x80000000u;
constexpr std::uint32_t IPF_SENSITIVITY(std::uint32_t p) { return (p & 0xff) << 8; }
constexpr std::uint32_t IPF_DELTA(std::uint32_t s) { return (s & 0xff) << 16; }

// The name value that asks for the default table's name of the type.
inline const char *const IP_NAME_DEFAULT = reinterpret_cast<const char *>(-1);

// One entry of a driver's static input-port list.
struct input_port_template {
    std::uint16_t mask;
    std::uint16_t default_value;
    std::uint32_t type;
    const char *name;
};

// The run-time form of an entry; an array ends with an entry of type IPT_END.
struct InputPort {
    std::uint16_t mask;
    std::uint16_t default_value;
    std::uint32_t type;
    const char *name;
    input_sequence seq;
};

// Builders for writing input-port lists.
inline input_port_template PORT_START() { return {0, 0, IPT_PORT, nullptr}; }
inline input_port_template INPUT_PORTS_END() { return {0, 0, IPT_END, nullptr}; }
inline input_port_template PORT_BIT(std::uint16_t mask, std::uint16_t def, std::uint32_t type)
{
    return {mask, def, type, IP_NAME_DEFAULT};
}
inline input_port_template PORT_BITX(std::uint16_t mask, std::uint16_t def, std::uint32_t type, const char *name)
{
    return {mask, def, type, name};
}
inline input_port_template PORT_DIPNAME(std::uint16_t mask, std::uint16_t def, const char *name)
{
    return {mask, def, IPT_DIPSWITCH_NAME, name};
}
inline input_port_template PORT_DIPSETTING(std::uint16_t def, const char *name)
{
    return {0, def, IPT_DIPSWITCH_SETTING, name};
}
// An analog entry is followed by its extension: minimum, maximum, sensitivity
// and speed.
inline input_port_template PORT_ANALOG_EXT(std::uint16_t min, std::uint16_t max, std::uint32_t sensitivity,
                                           std::uint32_t speed)
{
    return {min, max, IPT_EXTENSION | IPF_SENSITIVITY(sensitivity) | IPF_DELTA(speed), IP_NAME_DEFAULT};
}
// A codes entry: the sequence of the entry just before it.
inline input_port_template PORT_CODE(input_code first, input_code second)
{
    return {std::uint16_t(first), std::uint16_t(second), IPT_EXTENSION, nullptr};
}

inline constexpr int MAX_INPUT_PORTS = 20;
// Entries (over all ports) that keep a held flag and an impulse counter;
// entries past this many are left at their static value.
inline constexpr int MAX_INPUT_BITS = 1024;

// The bits of a type word that name an input type: kind and player.
inline constexpr std::uint32_t IPT_TYPE_MASK = 0xff | IPF_PLAYERMASK;

// A row of the default table: the default name and sequence of an input type.
struct ik {
    std::uint32_t type;   // kind | player bits; IPT_END on the end row
    const char *name;
    input_sequence seq;
};

// 171 rows and the end row. The platform customises it and the default
// settings file changes it; the user-interface menus edit it.
inline constexpr int DEFAULT_INPUT_ROWS = 172;
extern std::array<ik, DEFAULT_INPUT_ROWS> default_input_table;

// The default sequence of an input type (its first row of that type, or the
// end row's empty sequence).
const input_sequence *input_type_default_seq(int type);

// The run-time arrays: a new array built from a template list (null when
// it cannot be allocated), and its release.
InputPort *input_port_allocate(const input_port_template *src);
void input_port_free(InputPort *in);

// The name and the sequence that apply to an entry.
const char *input_port_name(const InputPort *in);
const input_sequence *input_port_seq(const InputPort *in);

// The per-frame rebuild of the 20 port values (start of every vblank), and
// the end-of-vblank step (vblank bits, analog controls).
void update_input_ports();
void input_vblank_end();
void update_analog_port(int port);
// Asks for a fresh start of every analog control at the next rebuild (after
// the settings were read).
void input_port_reset_analog();

// The value of port 0-19 (0 for other numbers).
int input_port_read(int port);

// Read handlers for the memory maps: the low byte of port N on an 8-bit bus,
// the whole value on a 16-bit bus; offset and mask are not used.
template <int N> data8_t input_port_r(offs_t) { return data8_t(input_port_read(N)); }
template <int N> data16_t input_port_read16(offs_t, data16_t) { return data16_t(input_port_read(N)); }
inline constexpr read8_handler
    input_port_0_r = input_port_r<0>, input_port_1_r = input_port_r<1>, input_port_2_r = input_port_r<2>,
    input_port_3_r = input_port_r<3>, input_port_4_r = input_port_r<4>, input_port_5_r = input_port_r<5>,
    input_port_6_r = input_port_r<6>, input_port_7_r = input_port_r<7>, input_port_8_r = input_port_r<8>,
    input_port_9_r = input_port_r<9>, input_port_10_r = input_port_r<10>, input_port_11_r = input_port_r<11>,
    input_port_12_r = input_port_r<12>, input_port_13_r = input_port_r<13>, input_port_14_r = input_port_r<14>,
    input_port_15_r = input_port_r<15>, input_port_16_r = input_port_r<16>, input_port_17_r = input_port_r<17>,
    input_port_18_r = input_port_r<18>, input_port_19_r = input_port_r<19>;
inline constexpr read16_handler
    input_port_0_read16 = input_port_read16<0>, input_port_1_read16 = input_port_read16<1>,
    input_port_2_read16 = input_port_read16<2>, input_port_3_read16 = input_port_read16<3>,
    input_port_4_read16 = input_port_read16<4>, input_port_5_read16 = input_port_read16<5>,
    input_port_6_read16 = input_port_read16<6>, input_port_7_read16 = input_port_read16<7>,
    input_port_8_read16 = input_port_read16<8>, input_port_9_read16 = input_port_read16<9>,
    input_port_10_read16 = input_port_read16<10>, input_port_11_read16 = input_port_read16<11>,
    input_port_12_read16 = input_port_read16<12>, input_port_13_read16 = input_port_read16<13>,
    input_port_14_read16 = input_port_read16<14>, input_port_15_read16 = input_port_read16<15>,
    input_port_16_read16 = input_port_read16<16>, input_port_17_read16 = input_port_read16<17>,
    input_port_18_read16 = input_port_read16<18>, input_port_19_read16 = input_port_read16<19>;
