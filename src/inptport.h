// Input ports: the driver's input_port_template lists and their run-time
// InputPort form. The input-port module owns this header.
#pragma once
#include "input.h"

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
    return {min, max, IPT_EXTENSION | IPF_SENSITIVITY(sensitivity) | IPF_DELTA(speed), nullptr};
}
// A codes entry: the sequence of the entry just before it.
inline input_port_template PORT_CODE(input_code first, input_code second)
{
    return {std::uint16_t(first), std::uint16_t(second), IPT_EXTENSION, nullptr};
}

// The per-frame rebuild of the port values (at every vblank, at reset and
// after the settings are read) and the end-of-vblank step.
void update_input_ports();
void input_vblank_end();
