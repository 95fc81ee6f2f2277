// Provisional save-state registry: registrations are accepted and not kept.
// The save-state module replaces this file.
#include "state.h"

void state_set_tag(int) {}
void state_register_u8(const char *, int, const char *, std::uint8_t *, unsigned) {}
void state_register_u16(const char *, int, const char *, std::uint16_t *, unsigned) {}
void state_register_u32(const char *, int, const char *, std::uint32_t *, unsigned) {}
void state_register_postload(void (*)()) {}
void state_register_i32(const char *, int, const char *, std::int32_t *, unsigned) {}
void state_dump_registry() {}
