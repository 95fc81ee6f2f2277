// Console services of the DOS run-time: key input without echo and the text
// screen.
#pragma once

// Waits for one key and returns it, without echo. With Allegro's keyboard
// driver installed the key comes from it; otherwise from standard input. The
// end of standard input (or an unreadable one) counts as a key press, so a
// "press any key" wait never hangs when there is nobody to press one.
int pc_getch();

// Non-zero when a key is waiting (or standard input has ended).
int pc_kbhit();

// Clears the text screen and puts the cursor home; only when standard output
// is a terminal, so redirected output stays clean.
void pc_clrscr();
