/*
 * Runs the ticket dispenser on the emulated clock and checks when it pays out and what its status
 * bit, count and LED show. The tests write the motor bit, let some milliseconds pass with
 * run_cycles and then look at the results. The count and the LED bits are globals shared with the
 * dispenser, so the fixture zeroes them before it initialises the chip.
 */
#include "chips/ticket.h"

#include "fixtures/chip_kit.h"
#include "xobu.h"

#include <gtest/gtest.h>

namespace {

constexpr long long MS = chip_kit::CLOCK / 1000;

bool led2() { return (led_status >> 2) & 1; }

class Ticket : public chip_kit::ChipTest {
protected:
    void SetUp() override
    {
        chip_kit::ChipTest::SetUp();
        dispensed_tickets = 0;
        led_status = 0;
        // The status changes every 100 ms; the motor runs and a ticket shows on a high bit.
        ticket_dispenser_init(100, 1, 1);
    }
};

} // namespace

TEST_F(Ticket, OneTicketPer200Ms)
{
    EXPECT_EQ(ticket_dispenser_r(0), 0);
    ticket_dispenser_w(0, 0x80);                           // motor on
    run_cycles(99 * MS);
    EXPECT_EQ(ticket_dispenser_r(0), 0);
    run_cycles(1 * MS);
    EXPECT_EQ(ticket_dispenser_r(0), 0x80);
    EXPECT_EQ(dispensed_tickets, 1);
    EXPECT_TRUE(led2());
    run_cycles(50 * MS);
    ticket_dispenser_w(0, 0x80);                           // again: the timer runs on
    run_cycles(50 * MS);
    EXPECT_EQ(ticket_dispenser_r(0), 0);
    EXPECT_FALSE(led2());
    // Flips come every 100 ms, so the rises at 300, 500 and 700 ms add three tickets to the first.
    run_cycles(600 * MS);
    EXPECT_EQ(dispensed_tickets, 4);
}

TEST_F(Ticket, MotorOffKeepsTheStatus)
{
    ticket_dispenser_w(0, 0x80);
    run_cycles(150 * MS);
    ticket_dispenser_w(0, 0x00);
    EXPECT_FALSE(led2());
    run_cycles(500 * MS);
    EXPECT_EQ(ticket_dispenser_r(0), 0x80);
    EXPECT_EQ(dispensed_tickets, 1);
}

TEST_F(Ticket, ActiveLowLevels)
{
    ticket_dispenser_init(10, 0, 0);                       // motor on when low, ticket shown low
    EXPECT_EQ(ticket_dispenser_r(0), 0x80);
    ticket_dispenser_w(0, 0x80);                           // high: the motor stays off
    run_cycles(50 * MS);
    EXPECT_EQ(dispensed_tickets, 0);
    ticket_dispenser_w(0, 0x00);
    run_cycles(10 * MS);
    EXPECT_EQ(ticket_dispenser_r(0), 0);
    EXPECT_EQ(dispensed_tickets, 1);
}

TEST_F(Ticket, CountLoadedBeforeInitIsKept)
{
    dispensed_tickets = 41;                                // from the game's settings
    // Init must leave the count alone, or a restored total would be lost.
    ticket_dispenser_init(100, 1, 1);
    EXPECT_EQ(dispensed_tickets, 41);
    ticket_dispenser_w(0, 0x80);
    run_cycles(100 * MS);
    EXPECT_EQ(dispensed_tickets, 42);
}
