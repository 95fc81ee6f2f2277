// The shift, rotate, single-bit and bit-field groups of the second
// 68000-family core: the public single-step data, edge tables per family,
// and the 68020 oracle.
#include "cpu/m68000/c68k/conformance.h"
#include "cpu/m68000/c68k/oracle.h"
#include "cpu/m68000/c68k/rig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

C68K_CONFORMANCE_TEST(C68kShift, "ASL.b", "ASL.w", "ASL.l", "ASR.b", "ASR.w", "ASR.l", "LSL.b", "LSL.w", "LSL.l",
                      "LSR.b", "LSR.w", "LSR.l", "ROL.b", "ROL.w", "ROL.l", "ROR.b", "ROR.w", "ROR.l", "ROXL.b",
                      "ROXL.w", "ROXL.l", "ROXR.b", "ROXR.w", "ROXR.l");
C68K_CONFORMANCE_TEST(C68kBit, "BTST", "BCHG", "BCLR", "BSET");

}   // namespace

// ---------------------------------------------------------------------------
// The 68020 oracle.

namespace {

using c68k_oracle::input;
using c68k_oracle::rng;

// Counts 0-70 half the time, noise above bit 5 now and then.
void count_d1(input &in, rng &r)
{
    if (r.below(2)) in.d[1] = r.below(71) | (r.below(4) == 0 ? r.u32() << 7 : 0);
}

void small_index_d1(input &in, rng &r) { in.d[1] = (r.u32() << 16) | ((r.below(32) - 16) & 0xffff); }

// A memory field near the middle of the scratch area, offsets -200 to 199.
void memory_field(input &in, rng &r)
{
    in.a[0] = in.at(128);
    in.d[1] = std::uint32_t(int(r.below(400)) - 200);
}

void pc_field(input &in, rng &r) { in.d[1] = r.below(256); }

// Bit 15 of the input's word at address a (inside the scratch area).
bool word_sign(const input &in, std::uint32_t a) { return in.mem[(a - in.base) % c68k_oracle::scratch_size] & 0x80; }

std::vector<c68k_oracle::case_row> shift_cases()
{
    std::vector<c68k_oracle::case_row> v;
    static std::vector<std::string> names;   // the rows keep pointers into it
    names.clear();
    names.reserve(256);
    for (const char *op : {"asr", "asl", "lsr", "lsl", "roxr", "roxl", "ror", "rol"}) {
        for (const char *sz : {"b", "w", "l"}) {
            names.push_back(std::string(op) + "_" + sz + "_dreg");
            v.push_back({names.back().c_str(), 60, count_d1});
            for (const char *imm : {"imm1", "imm3", "imm8"}) {
                names.push_back(std::string(op) + "_" + sz + "_" + imm);
                v.push_back({names.back().c_str(), 12});
            }
        }
        names.push_back(std::string(op) + "_w_ind");
        v.push_back({names.back().c_str(), 12});
        names.push_back(std::string(op) + "_w_predec_a7");
        v.push_back({names.back().c_str(), 12});
        names.push_back(std::string(op) + "_w_index");
        v.push_back({names.back().c_str(), 12, small_index_d1});
    }
    v.push_back({"lsr_l_self", 20, [](input &in, rng &r) { in.d[0] = r.below(70); }});
    for (const char *op : {"btst", "bchg", "bclr", "bset"})
        for (const char *form : {"dreg_dreg", "imm_dreg", "dreg_ind", "imm_postinc", "dreg_postinc_a7",
                                 "imm_predec_a7", "dreg_disp"}) {
            names.push_back(std::string(op) + "_" + form);
            v.push_back({names.back().c_str(), 16});
        }
    v.push_back({"btst_dreg_pcdisp", 16});
    v.push_back({"btst_dreg_imm", 16});
    v.push_back({"btst_dreg_imm_word", 16});
    for (const char *op : {"bftst", "bfchg", "bfclr", "bfset", "bfextu", "bfexts", "bfffo", "bfins"}) {
        const std::string o = op;
        names.push_back(o + "_dreg");
        v.push_back({names.back().c_str(), 60});
        names.push_back(o + "_dreg_wrap");
        v.push_back({names.back().c_str(), 8});
        names.push_back(o + "_ind");
        v.push_back({names.back().c_str(), 60, memory_field});
        names.push_back(o + "_disp_fixed");
        v.push_back({names.back().c_str(), 8});
        if (o == "bfextu" || o == "bfexts" || o == "bfffo") {
            names.push_back(o + "_pcdisp");
            v.push_back({names.back().c_str(), 30, pc_field});
        }
    }
    v.push_back({"bfins_self", 30});
    return v;
}

TEST(C68kOracle, ShiftsBitsAndBitFields)
{
    // On a memory word the emulator clears V of ASL, and LSR keeps bit 15
    // (an arithmetic shift, N set); the rules set V when bits 15 and 14
    // differ and shift a zero into bit 15, as the register forms, on which
    // the two agree, do.
    const char *asl_v = "V of ASL on a memory word: the emulator clears it";
    const char *lsr_sign = "LSR of a memory word with bit 15 set: the emulator keeps bit 15";
    const c68k_oracle::table t{
        "shift",
        shift_cases(),
        {
            {"asl_w_ind", 0, 0x02, false, nullptr, asl_v},
            {"asl_w_predec_a7", 0, 0x02, false, nullptr, asl_v},
            {"asl_w_index", 0, 0x02, false, nullptr, asl_v},
            {"lsr_w_ind", 0, 0x08, true, [](const input &in) { return word_sign(in, in.a[0]); }, lsr_sign},
            {"lsr_w_predec_a7", 0, 0x08, true, [](const input &in) { return word_sign(in, in.a[7] - 2); },
             lsr_sign},
            {"lsr_w_index", 0, 0x08, true,
             [](const input &in) { return word_sign(in, in.a[0] + 2 + 4 * std::uint32_t(std::int16_t(in.d[1]))); },
             lsr_sign},
        },
    };
    c68k_oracle::run(t);
}

}   // namespace
