/*
 * Checks the model of PC hardware access: the log of port accesses, the memory shared by the first
 * megabyte and the VGA window, and the DPMI interrupt calls. Recorded lists are compared whole, so
 * order and values both count.
 */
#include "pc/vga.h"
#include "pc_fixture.h"

#include <algorithm>

namespace {

using PcPorts = PcModel;
using ev = pc::port_event;

TEST_F(PcPorts, AccessesAreRecordedInOrder)
{
    pc::port_record(true);
    disable();
    // A word write sends the low byte to the index port and the high byte to the data port:
    // register 2 gets 0x0F.
    outportw(0x3C4, 0x0F02);
    unsigned char status = inportb(0x3DA);
    outportb(0x388, 0x04);
    inportb(0x388);
    enable();
    std::vector<ev> expected = {{ev::cli, 0, 0},      {ev::outw, 0x3C4, 0x0F02}, {ev::in, 0x3DA, status},
                                {ev::out, 0x388, 4}, {ev::in, 0x388, 0},         {ev::sti, 0, 0}};
    EXPECT_EQ(pc::port_events(), expected);
    EXPECT_EQ(pc::vga().seq[2], 0x0F);
}

TEST_F(PcPorts, UnknownPortsAreCountedAndReadFF)
{
    long before = pc::unhandled_port_accesses();
    EXPECT_EQ(inportb(0x2F8), 0xFF);
    outportb(0x2F8, 1);
    EXPECT_EQ(inportb(0x80), 0xFF);
    EXPECT_EQ(pc::unhandled_port_accesses(), before + 2);
}

TEST_F(PcPorts, ConventionalMemoryAndTheVgaWindow)
{
    set_gfx_mode(GFX_VGA, 320, 200, 0, 0);
    EXPECT_EQ(bmp_write_line(screen, 2), 0xA0000ul + 640);
    std::uint32_t line[2] = {0x04030201, 0x08070605};
    // The eight bytes cover offsets 636 to 643. Offset 641 gets the sixth, 0x06; chain-4 puts it
    // in plane 641 % 4 = 1 at address 640.
    _dosmemputl(line, 2, 0xA0000 + 640 - 4);  // ends inside the window
    EXPECT_EQ(pc::vga().planes[1][640], 0x06);  // offset 641, chain-4
    EXPECT_EQ(pc::vga_memory_read(643), 0x08);
    _dosmemputl(line, 1, 0x9FFFE);  // two bytes below the window, two in it
    EXPECT_EQ(pc::conventional_memory()[0x9FFFF], 0x02);
    EXPECT_EQ(pc::vga_memory_read(1), 0x04);
    std::uint32_t back = 0;
    _movedatal(_dos_ds, 0x9FFFE, _my_ds(), reinterpret_cast<unsigned long>(&back), 1);
    EXPECT_EQ(back, 0x04030201u);
    EXPECT_EQ(pc::dropped_writes(), 0);
    _farsetsel(_dos_ds);
    // These four bytes would end two past the megabyte; the write counts as one drop.
    _farnspokel(0xFFFFE, 1);  // passes the megabyte
    EXPECT_EQ(pc::dropped_writes(), 1);
    _farsetsel(99);
    _farnspokeb(0, 1);
    EXPECT_EQ(pc::dropped_writes(), 2);
}

TEST_F(PcPorts, SecondMouseCallsAnswerZeros)
{
    pc::dpmi_record(true);
    for (int function : {103, 111}) {
        __dpmi_regs r{};
        r.x.ax = std::uint16_t(function);
        r.x.cx = 5;
        EXPECT_EQ(__dpmi_int(0x33, &r), 0);
        EXPECT_EQ(r.x.ax | r.x.bx | r.x.cx | r.x.dx, 0);
    }
    __dpmi_regs r{};
    EXPECT_EQ(__dpmi_int(0x21, &r), -1);
    // The refused interrupt 0x21 is recorded too.
    ASSERT_EQ(pc::dpmi_calls().size(), 3u);
    EXPECT_EQ(pc::dpmi_calls()[1].in.x.ax, 111);
    EXPECT_EQ(pc::dpmi_calls()[1].in.x.cx, 5);
}

}  // namespace
