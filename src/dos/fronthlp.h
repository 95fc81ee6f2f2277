// Front-end actions: listings, audits and ROM identification, served instead
// of running a game.
#pragma once

// The version text of the start-up banner: a number and the build date.
extern const char xobu_version[];

// Serves the action the command line asks for and returns the exit status,
// or 1234 when a game is to be run.
int run_frontend_action(int argc, char **argv);
