/*
 * Checks key input from a closed, empty or piped standard input, and the case-blind string
 * comparisons.
 */
#include "pc/conio.h"
#include "pc/strcase.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs the body with standard input replaced (or closed when fd < 0).
template <typename F>
void with_stdin(int fd, F body)
{
    // The copy keeps the real input open while descriptor 0 is replaced, so that it can be put
    // back after the body.
    int saved = dup(STDIN_FILENO);
    if (fd >= 0)
        dup2(fd, STDIN_FILENO);
    else
        close(STDIN_FILENO);
    body();
    dup2(saved, STDIN_FILENO);
    close(saved);
}

} // namespace

TEST(Conio, KeyWaitEndsWhenStdinIsClosedOrEmpty)
{
    with_stdin(-1, [] {
        EXPECT_NE(pc_kbhit(), 0);
        EXPECT_EQ(pc_getch(), 13);
    });
    int null_fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(null_fd, 0);
    with_stdin(null_fd, [] {
        EXPECT_NE(pc_kbhit(), 0);
        EXPECT_EQ(pc_getch(), 13);
    });
    close(null_fd);
}

TEST(Conio, KeyWaitReadsOneKeyFromStdin)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "yn", 2), 2);
    // With the writing end closed, the third read meets the end of input instead of waiting, and
    // gives 13 (Enter).
    close(fds[1]);
    with_stdin(fds[0], [] {
        EXPECT_EQ(pc_getch(), 'y');
        EXPECT_EQ(pc_getch(), 'n');
        EXPECT_EQ(pc_getch(), 13);   // then the end of input
    });
    close(fds[0]);
}

TEST(StrCase, ComparesWithoutRegardToCase)
{
    EXPECT_EQ(stricmp("ROMS", "roms"), 0);
    EXPECT_LT(stricmp("abc", "ABD"), 0);
    // Only the first nine characters count, so the longer ending is not seen.
    EXPECT_EQ(strnicmp("Hello.ZIP", "hello.zipper", 9), 0);
}
