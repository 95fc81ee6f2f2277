#include "pc/conio.h"

#include <allegro.h>
#include <cstdio>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// The key returned when standard input has ended: carriage return, the key a
// user would most likely press to go on.
static constexpr int end_of_input_key = 13;

static int read_stdin_key()
{
    termios saved{};
    bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= ~(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char c = 0;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return n == 1 ? c : end_of_input_key;
}

int pc_getch()
{
    if (keyboard_driver != nullptr)
        return readkey() & 0xff;
    fflush(stdout);
    return read_stdin_key();
}

int pc_kbhit()
{
    if (keyboard_driver != nullptr)
        return keypressed();
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // Readable, hung up or invalid all mean a read would not block.
    return poll(&p, 1, 0) != 0 ? 1 : 0;
}

void pc_clrscr()
{
    if (isatty(STDOUT_FILENO)) {
        fputs("\033[2J\033[H", stdout);
        fflush(stdout);
    }
}
