// The profiler on the virtual clock: the nesting stack and its charges, the
// table of shares over six frames, the stack's limits and the log lines.
#include "ui/ui_kit.h"

#include "osd_log.h"
#include "pc/clock.h"
#include "profiler.h"

#include <string>
#include <vector>

namespace {

class Profiler : public ui_test::UiMachine {
protected:
    FILE *saved_log = errorlog;
    void SetUp() override
    {
        UiMachine::SetUp();
        clock_use_virtual(true, 0, 1000);   // time moves only when a test moves it
        errorlog = std::tmpfile();
        profiler_start();
        // Run the six frames of history out.
        for (int i = 0; i < 6; i++)
            profiler_show(bitmap());
        clear();
    }
    void TearDown() override
    {
        profiler_stop();
        std::fclose(errorlog);
        errorlog = saved_log;
        clock_use_virtual(false);
        UiMachine::TearDown();
    }
    static void after(uclock_t ticks, int category)
    {
        clock_virtual_advance(ticks);
        profiler_mark(category);
    }
    std::vector<std::string> table()
    {
        std::vector<std::string> rows;
        for (int y = 0; y + fh() <= H(); y += fh()) {
            // The row rebuilt with its blanks: each run at its cell.
            std::string r;
            for (const ui_test::text_run &run : read_row(y)) {
                r.resize(std::size_t(run.x / fw()), ' ');
                r += run.text;
            }
            if (r.empty())
                break;
            rows.push_back(r);
        }
        return rows;
    }
    static std::string log_text()
    {
        std::fflush(errorlog);
        std::rewind(errorlog);
        std::string s;
        for (int c; (c = std::fgetc(errorlog)) != EOF;)
            s += char(c);
        return s;
    }
};

TEST_F(Profiler, NothingShownUntilTimeAccrues)
{
    profiler_show(bitmap());
    EXPECT_TRUE(table().empty());
    // Idle time alone is no computed total either.
    after(0, PROFILER_IDLE);
    after(50, PROFILER_END);
    clear();
    profiler_show(bitmap());
    EXPECT_TRUE(table().empty());
}

TEST_F(Profiler, NestedMarksAndShares)
{
    // CPU 1 runs 1 tick, video nested inside it 2 ticks, CPU 1 resumes for
    // nothing; then 3 ticks idle: real total 6, computed total 3.
    after(0, PROFILER_CPU1);
    after(1, PROFILER_VIDEO);
    after(2, PROFILER_END);
    after(0, PROFILER_END);
    after(0, PROFILER_IDLE);
    after(3, PROFILER_END);
    profiler_show(bitmap());
    const std::vector<std::string> expected = {
        "CPU 1   17% 33%",   // 1/6 and 1/3, rounded to nearest
        "Video   33% 67%",
        "Idle    50%",
        "CPU switches   0",   // one switch over six frames
    };
    EXPECT_EQ(table(), expected);

    // The inner mark restarts the outer one: time after the inner end goes
    // to the outer category again.
    for (int i = 0; i < 6; i++)
        profiler_show(bitmap());
    after(0, PROFILER_SOUND);
    after(4, PROFILER_INPUT);
    after(4, PROFILER_END);
    after(2, PROFILER_END);
    clear();
    profiler_show(bitmap());
    const std::vector<std::string> second = {"Sound   60% 60%", "Input   40% 40%", "CPU switches   0"};
    EXPECT_EQ(table(), second);
}

TEST_F(Profiler, CpuSwitchesAverageOverSixFrames)
{
    for (int frame = 0; frame < 6; frame++) {
        for (int i = 0; i < 5; i++) {
            after(0, PROFILER_CPU1 + (i & 1));
            after(10, PROFILER_END);
        }
        clear();
        profiler_show(bitmap());
    }
    const std::vector<std::string> rows = table();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "CPU switches   5");
    EXPECT_EQ(rows[0], "CPU 1   60% 60%");
}

TEST_F(Profiler, StackLimitsAndMarksWhileOff)
{
    for (int i = 0; i < 11; i++)
        after(1, PROFILER_USER1);
    EXPECT_EQ(log_text(), "Profiler error: FILO buffer overflow\n");
    for (int i = 0; i < 10; i++)
        after(1, PROFILER_END);
    EXPECT_EQ(log_text(), "Profiler error: FILO buffer overflow\n");
    after(1, PROFILER_END);
    EXPECT_EQ(log_text(), "Profiler error: FILO buffer overflow\nProfiler error: FILO buffer underflow\n");

    // Off: marks leave nothing behind; after a new start the stack is empty.
    for (int i = 0; i < 6; i++)
        profiler_show(bitmap());
    profiler_stop();
    after(0, PROFILER_SOUND);
    after(100, PROFILER_CPU1);
    profiler_start();
    after(5, PROFILER_END);   // nothing open: an underflow, no charge
    clear();
    profiler_show(bitmap());
    EXPECT_TRUE(table().empty());
    EXPECT_NE(log_text().find("underflow\nProfiler error: FILO buffer underflow\n"), std::string::npos);
}

} // namespace
