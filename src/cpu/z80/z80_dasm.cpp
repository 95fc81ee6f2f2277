// The Z80 disassembler: one instruction's text from its bytes, decoded by the
// same opcode fields as the interpreter (x, y, z, p, q).
#include "cpu/z80/z80.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Indexed by the condition field y of RET, JP and CALL; JR has only four conditions and indexes
// with y - 4, so $20 (y = 4) prints NZ.
const char *const cc_name[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
// Each name carries its own separator, because the operand is appended directly: "ADD A," takes A
// explicitly, "SUB " does not.
const char *const alu_name[8] = {"ADD A,", "ADC A,", "SUB ", "SBC A,", "AND ", "XOR ", "OR ", "CP "};
const char *const rot_name[8] = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};
const char *const im_name[8] = {"0", "0", "1", "2", "0", "0", "1", "2"};
// Rows are y - 4 (increment, decrement, then the two repeating forms), columns are z.
const char *const block_name[4][4] = {
    {"LDI", "CPI", "INI", "OUTI"}, {"LDD", "CPD", "IND", "OUTD"},
    {"LDIR", "CPIR", "INIR", "OTIR"}, {"LDDR", "CPDR", "INDR", "OTDR"},
};

// The text of the instruction being decoded, with what it has read so far.
struct decoder {
    // Read without a bounds check: the caller must supply the whole instruction, up to 4 bytes for
    // forms such as DD CB d op or DD 36 d n.
    const data8_t *bytes;
    unsigned pc;
    // Also the offset of the next unread byte, so it ends up as the instruction's length.
    unsigned n = 0;       // bytes used
    int idx = 0;          // 0 HL, 1 IX, 2 IY
    int disp = 0;         // the (IX+d) displacement once read
    bool disp_read = false;
    char text[32] = {};

    data8_t next() { return bytes[n++]; }
    // The low byte is read in a statement of its own, since the operands of | have no fixed
    // evaluation order and both calls advance n.
    unsigned imm16()
    {
        const unsigned lo = next();
        return lo | (next() << 8);
    }

    // Replaces the whole text, so operands must be collected first and passed in one call. The
    // format attribute counts the implicit this as argument 1.
    void put(const char *fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(text, sizeof text, fmt, ap);
        va_end(ap);
    }

    const char *hl() const { return idx == 0 ? "HL" : idx == 1 ? "IX" : "IY"; }

    // (HL) or (IX+d); reads d the first time.
    const char *mem()
    {
        // Shared by all calls: the returned text lasts only until the next indexed call, so it has
        // to be copied out by put before then.
        static char buf[16];
        if (idx == 0)
            return "(HL)";
        // The displacement is consumed once however often the operand is asked for; a second read
        // would swallow the following byte and make the length wrong.
        if (!disp_read) {
            disp = static_cast<std::int8_t>(next());
            disp_read = true;
        }
        // The sign is printed apart from the magnitude: a displacement byte of $FB is -5 and gives
        // (IX-$05).
        std::snprintf(buf, sizeof buf, "(%s%c$%02X)", hl(), disp < 0 ? '-' : '+', disp < 0 ? -disp : disp);
        return buf;
    }

    // r[i]; plain tells that H and L stay H and L (next to a memory operand).
    const char *r(int i, bool plain = false)
    {
        static const char *const names[8] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
        // Register 6 is the memory operand, so under a prefix this call may consume a byte.
        // Callers must make it in the order the bytes appear.
        if (i == 6)
            return mem();
        if (idx && !plain && (i == 4 || i == 5))
            return idx == 1 ? (i == 4 ? "IXH" : "IXL") : (i == 4 ? "IYH" : "IYL");
        return names[i];
    }
    const char *rp(int p) const { return p == 2 ? hl() : p == 0 ? "BC" : p == 1 ? "DE" : "SP"; }
    const char *rp2(int p) const { return p == 3 ? "AF" : rp(p); }

    void main_op(data8_t op);
    void cb_op(data8_t op);
    void ed_op(data8_t op);
};

void decoder::main_op(data8_t op)
{
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    switch (x) {
    case 0:
        switch (z) {
        case 0:
            if (y == 0) {
                put("NOP");
            } else if (y == 1) {
                put("EX AF,AF'");
            } else {
                // The displacement must be read before the target is computed, because the jump
                // counts from the end of the instruction. At pc $1000, bytes 18 FE give n = 2 and
                // d = -2, hence $1000; the mask wraps the result to 16 bits.
                const int d = static_cast<std::int8_t>(next());
                const unsigned target = (pc + n + d) & 0xffff;
                if (y == 2)
                    put("DJNZ $%04X", target);
                else if (y == 3)
                    put("JR $%04X", target);
                else
                    put("JR %s,$%04X", cc_name[y - 4], target);
            }
            break;
        case 1:
            if (q == 0) {
                const unsigned v = imm16();
                put("LD %s,$%04X", rp(p), v);
            } else {
                put("ADD %s,%s", hl(), rp(p));
            }
            break;
        case 2: {
            static const char *const ind[2] = {"(BC)", "(DE)"};
            if (p < 2) {
                if (q == 0)
                    put("LD %s,A", ind[p]);
                else
                    put("LD A,%s", ind[p]);
            } else {
                const unsigned a = imm16();
                // p is 2 or 3 here: the HL or index register pair as a word, or A as a byte.
                const char *reg = p == 2 ? hl() : "A";
                if (q == 0)
                    put("LD ($%04X),%s", a, reg);
                else
                    put("LD %s,($%04X)", reg, a);
            }
            break;
        }
        case 3:
            put("%s %s", q ? "DEC" : "INC", rp(p));
            break;
        case 4:
        case 5: {
            const char *reg = r(y);
            put("%s %s", z == 4 ? "INC" : "DEC", reg);
            break;
        }
        case 6: {
            // The operand comes before the immediate: in DD 36 05 10 the displacement 05 precedes
            // the value 10, giving LD (IX+$05),$10.
            const char *reg = r(y);
            const unsigned v = next();
            put("LD %s,$%02X", reg, v);
            break;
        }
        default: {
            static const char *const names[8] = {"RLCA", "RRCA", "RLA", "RRA", "DAA", "CPL", "SCF", "CCF"};
            put("%s", names[y]);
            break;
        }
        }
        break;
    case 1:
        // The slot that would be LD (HL),(HL) is HALT, so below at most one operand is memory.
        if (y == 6 && z == 6) {
            put("HALT");
        } else {
            // With a memory operand the prefix only changes the address, so the other side keeps
            // the real H or L: DD 66 05 is LD H,(IX+$05), while DD 65 is LD IXH,IXL.
            const bool plain = y == 6 || z == 6;
            const char *dst = r(y, plain);
            const char *src = r(z, plain);
            put("LD %s,%s", dst, src);
        }
        break;
    case 2: {
        const char *src = r(z);
        put("%s%s", alu_name[y], src);
        break;
    }
    default:
        switch (z) {
        case 0:
            put("RET %s", cc_name[y]);
            break;
        case 1:
            if (q == 0) {
                put("POP %s", rp2(p));
            } else {
                if (p == 0)
                    put("RET");
                else if (p == 1)
                    put("EXX");
                else if (p == 2)
                    put("JP (%s)", hl());
                else
                    put("LD SP,%s", hl());
            }
            break;
        case 2: {
            const unsigned a = imm16();
            put("JP %s,$%04X", cc_name[y], a);
            break;
        }
        case 3:
            switch (y) {
            case 0: {
                const unsigned a = imm16();
                put("JP $%04X", a);
                break;
            }
            case 2: {
                const unsigned v = next();
                put("OUT ($%02X),A", v);
                break;
            }
            case 3: {
                const unsigned v = next();
                put("IN A,($%02X)", v);
                break;
            }
            case 4: put("EX (SP),%s", hl()); break;
            // Names HL directly instead of calling hl(): a DD or FD prefix does not affect this
            // exchange, and the interpreter swaps DE with HL in all three tables too.
            case 5: put("EX DE,HL"); break;
            case 6: put("DI"); break;
            case 7: put("EI"); break;
            default: break;   // CB: decoded by the caller
            }
            break;
        case 4: {
            const unsigned a = imm16();
            put("CALL %s,$%04X", cc_name[y], a);
            break;
        }
        case 5:
            if (q == 0) {
                put("PUSH %s", rp2(p));
            } else {
                // Only p = 0 gets here; the other three values are the DD, ED and FD prefixes,
                // which z80_disassemble handles before calling this.
                const unsigned a = imm16();
                put("CALL $%04X", a);
            }
            break;
        case 6: {
            const unsigned v = next();
            put("%s$%02X", alu_name[y], v);
            break;
        }
        default:
            // The target is encoded in the opcode itself: $DF has y = 3 and prints RST $18.
            put("RST $%02X", y * 8);
            break;
        }
        break;
    }
}

// For an indexed form the displacement must already have been read, since op follows it in memory;
// mem() then only formats the stored value.
void decoder::cb_op(data8_t op)
{
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    const char *operand = idx ? mem() : r(z);
    // The indexed forms with a register besides (IX+d) also load it.
    char extra[8] = "";
    // BIT writes no result, so it has no register copy to show. The copy goes to the plain
    // register: DD CB 05 04 prints RLC (IX+$05),H, not IXH.
    if (idx && z != 6 && x != 1)
        std::snprintf(extra, sizeof extra, ",%s", r(z, true));
    if (x == 0)
        put("%s %s%s", rot_name[y], operand, extra);
    else if (x == 1)
        put("BIT %d,%s", y, operand);
    else
        put("%s %d,%s%s", x == 2 ? "RES" : "SET", y, operand, extra);
}

// Runs only with idx at 0, as a DD or FD before ED is reported as a separate byte; register names
// here are therefore the plain ones.
void decoder::ed_op(data8_t op)
{
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    // Block instructions fill only this corner of the x = 2 quarter: $B0 has y = 6 and z = 0, so
    // it picks LDIR.
    if (x == 2 && y >= 4 && z <= 3) {
        put("%s", block_name[y - 4][z]);
        return;
    }
    // Opcodes without an instruction are shown as data covering both bytes, so a listing resumes
    // after them.
    if (x != 1) {
        put("DB $ED,$%02X", op);
        return;
    }
    switch (z) {
    case 0:
        if (y == 6)
            put("IN (C)");
        else
            put("IN %s,(C)", r(y));
        break;
    case 1:
        if (y == 6)
            put("OUT (C),0");
        else
            put("OUT (C),%s", r(y));
        break;
    case 2:
        put("%s HL,%s", q ? "ADC" : "SBC", rp(p));
        break;
    case 3: {
        const unsigned a = imm16();
        if (q == 0)
            put("LD ($%04X),%s", a, rp(p));
        else
            put("LD %s,($%04X)", rp(p), a);
        break;
    }
    case 4: put("NEG"); break;
    // NEG ignores y, so all eight encodings decode alike; in the next case only y = 1 is RETI and
    // the other seven are RETN.
    case 5: put("%s", y == 1 ? "RETI" : "RETN"); break;
    case 6: put("IM %s", im_name[y]); break;
    default: {
        static const char *const names[8] = {"LD I,A", "LD R,A", "LD A,I", "LD A,R", "RRD", "RLD", "NOP", "NOP"};
        put("%s", names[y]);
        break;
    }
    }
}

}  // namespace

// Writes the text to buffer, which must have room for 32 characters, and returns the number of
// bytes used, so that pc plus the result is the next instruction.
unsigned z80_disassemble(char *buffer, unsigned pc, const data8_t *bytes)
{
    decoder d{bytes, pc};
    data8_t op = d.next();
    if (op == 0xdd || op == 0xfd) {
        // Only peeked at, not consumed: if it turns out to be another prefix, it must remain the
        // start of the next instruction.
        const data8_t after = bytes[1];
        if (after == 0xdd || after == 0xfd || after == 0xed) {
            // A prefix another prefix overrides acts alone.
            d.put("DB $%02X", op);
            std::snprintf(buffer, 32, "%s", d.text);
            return 1;
        }
        d.idx = op == 0xdd ? 1 : 2;
        op = d.next();
    }
    if (op == 0xcb) {
        // Called for its side effect of reading the displacement; the text is dropped and built
        // again in cb_op.
        if (d.idx)
            d.mem();   // the displacement comes before the opcode
        d.cb_op(d.next());
    } else if (op == 0xed) {
        d.ed_op(d.next());
    } else {
        d.main_op(op);
    }
    std::snprintf(buffer, 32, "%s", d.text);
    return d.n;
}
