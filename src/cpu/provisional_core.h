// A stand-in core for a CPU row whose interpreter is not there yet: it keeps
// a program counter and a stack pointer, accepts interrupt-line changes
// without acting on them, and runs a slice by using up its cycles. Each row
// that uses it gets state of its own (one instance per Texts type).
#pragma once
#include "cpuintrf.h"

#include <cstdio>
#include <cstring>

// The facts a row gives besides its operations.
struct provisional_facts {
    int type;
    bool has_burn;
    unsigned num_irqs;
    int default_vector;
    int no_int, irq_int, nmi_int;
    int databus_width;
    data8_t (*memory_read)(offs_t);
    void (*memory_write)(offs_t, data8_t);
    void (*set_op_base)(offs_t);
    unsigned address_bits;
    unsigned endianness;
    unsigned align_unit;
    unsigned max_inst_len;
};

// Texts: a type with static constexpr name, family, version, file, credits.
template <typename Texts>
struct provisional_core {
    struct context {
        unsigned pc, sp;
        irq_callback callback;
    };
    static inline context regs{};
    static inline int icount;

    static void init() {}
    static void reset(void *) { regs = context{}; }
    static void exit() {}
    static int execute(int cycles)
    {
        icount = 0;
        return cycles;
    }
    static void burn(int cycles) { icount -= cycles; }
    static unsigned get_context(void *dst)
    {
        if (dst)
            std::memcpy(dst, &regs, sizeof regs);
        return sizeof regs;
    }
    static void set_context(void *src)
    {
        if (src)
            std::memcpy(&regs, src, sizeof regs);
    }
    static unsigned get_pc() { return regs.pc; }
    static void set_pc(unsigned val) { regs.pc = val; }
    static unsigned get_sp() { return regs.sp; }
    static void set_sp(unsigned val) { regs.sp = val; }
    static unsigned get_reg(int regnum)
    {
        switch (regnum) {
        case REG_PC: return regs.pc;
        case REG_SP: return regs.sp;
        default: return 0;
        }
    }
    static void set_reg(int regnum, unsigned val)
    {
        if (regnum == REG_PC)
            regs.pc = val;
        else if (regnum == REG_SP)
            regs.sp = val;
    }
    static void set_nmi_line(int) {}
    static void set_irq_line(int, int) {}
    static void set_irq_callback(irq_callback callback) { regs.callback = callback; }
    static const char *info(void *, int regnum)
    {
        switch (regnum) {
        case CPU_INFO_NAME: return Texts::name;
        case CPU_INFO_FAMILY: return Texts::family;
        case CPU_INFO_VERSION: return Texts::version;
        case CPU_INFO_FILE: return Texts::file;
        case CPU_INFO_CREDITS: return Texts::credits;
        default: return "";
        }
    }
    static unsigned dasm(char *buffer, unsigned)
    {
        std::strcpy(buffer, "???");
        return 1;
    }

    static constexpr cpu_interface row(const provisional_facts &f)
    {
        return cpu_interface{
            f.type, init, reset, exit, execute, f.has_burn ? burn : nullptr,
            get_context, set_context, nullptr, nullptr,
            get_pc, set_pc, get_sp, set_sp, get_reg, set_reg,
            set_nmi_line, set_irq_line, set_irq_callback, nullptr,
            info, dasm,
            f.num_irqs, f.default_vector, &icount, 1.0,
            f.no_int, f.irq_int, f.nmi_int, f.databus_width,
            f.memory_read, f.memory_write, nullptr, nullptr,
            0, f.set_op_base, 0, f.address_bits, f.endianness, f.align_unit, f.max_inst_len,
        };
    }
};
