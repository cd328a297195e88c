// The code tables are compiled into the program: the assembler copies each
// resources/tables/<number>.bin into .rodata with .incbin, so the program
// needs no table file at run time.
#include "engine/Resources.h"

#include <cstdint>

#ifndef QORVELA_TABLES_DIR
#error "QORVELA_TABLES_DIR must name the folder holding the code tables (101.bin .. 105.bin)"
#endif

// One table: its bytes, 2-byte aligned since the entries are 16-bit, and its
// size in bytes as a 32-bit word, so no pointer arithmetic between two symbols
// is needed in C++. The symbols are hidden: nothing outside the program sees them.
#define QORVELA_EMBED_TABLE(n)                                             \
    ".balign 2\n"                                                          \
    ".globl qorvela_table_" #n "\n"                                        \
    ".hidden qorvela_table_" #n "\n"                                       \
    ".type qorvela_table_" #n ", @object\n"                                \
    "qorvela_table_" #n ":\n"                                              \
    ".incbin \"" QORVELA_TABLES_DIR "/" #n ".bin\"\n"                      \
    "qorvela_table_" #n "_end:\n"                                          \
    ".size qorvela_table_" #n ", qorvela_table_" #n "_end - qorvela_table_" #n "\n" \
    ".balign 4\n"                                                          \
    ".globl qorvela_table_" #n "_size\n"                                   \
    ".hidden qorvela_table_" #n "_size\n"                                  \
    ".type qorvela_table_" #n "_size, @object\n"                           \
    "qorvela_table_" #n "_size:\n"                                         \
    ".long qorvela_table_" #n "_end - qorvela_table_" #n "\n"              \
    ".size qorvela_table_" #n "_size, 4\n"

asm(".pushsection .rodata\n"
    QORVELA_EMBED_TABLE(101)
    QORVELA_EMBED_TABLE(102)
    QORVELA_EMBED_TABLE(103)
    QORVELA_EMBED_TABLE(104)
    QORVELA_EMBED_TABLE(105)
    ".popsection\n");

#define QORVELA_DECLARE_TABLE(n)                                        \
    extern "C" __attribute__((visibility("hidden"))) const char qorvela_table_##n[]; \
    extern "C" __attribute__((visibility("hidden"))) const std::uint32_t qorvela_table_##n##_size;

QORVELA_DECLARE_TABLE(101)
QORVELA_DECLARE_TABLE(102)
QORVELA_DECLARE_TABLE(103)
QORVELA_DECLARE_TABLE(104)
QORVELA_DECLARE_TABLE(105)

namespace Resources {

std::string_view Load(std::string_view type, int number) {
    if (type != "CUSTOM") return {};
    switch (number) {
        case 101: return {qorvela_table_101, qorvela_table_101_size};
        case 102: return {qorvela_table_102, qorvela_table_102_size};
        case 103: return {qorvela_table_103, qorvela_table_103_size};
        case 104: return {qorvela_table_104, qorvela_table_104_size};
        case 105: return {qorvela_table_105, qorvela_table_105_size};
        default: return {};
    }
}

}  // namespace Resources
