// Provisional save-state registry: the registration calls the CPU start-up
// makes. The save-state module replaces this header with the whole registry.
#pragma once
#include <cstdint>

// 0: machine-wide items; CPU number + 1: the items of that CPU.
void state_set_tag(int tag);
void state_register_u8(const char *module, int instance, const char *name, std::uint8_t *val,
                       unsigned count);
void state_register_u16(const char *module, int instance, const char *name, std::uint16_t *val,
                        unsigned count);
void state_register_u32(const char *module, int instance, const char *name, std::uint32_t *val,
                        unsigned count);
// A function run after a state is loaded, under the current tag.
void state_register_postload(void (*func)());
void state_register_i32(const char *module, int instance, const char *name, std::int32_t *val,
                        unsigned count);
// Logs every registered item (at each machine reset).
void state_dump_registry();
