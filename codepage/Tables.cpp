// Embeds the code page tables (resources/codepages/*.bin) into the library with
// the assembler's .incbin, so the build needs no generator. CMake passes the
// folder as QORVELA_CODEPAGE_TABLES and rebuilds this file when a table changes.
#include "codepage/Tables.h"

#ifndef QORVELA_CODEPAGE_TABLES
#error "QORVELA_CODEPAGE_TABLES (the folder of the code page tables) is not defined"
#endif

// Each table gets a start and an end symbol, read-only and hidden, aligned for
// the cache. "%" spellings work on both x86 and ARM assemblers.
#define QORVELA_INCBIN(name, file)                                 \
  asm(".pushsection .rodata." #name ",\"a\",%progbits\n"          \
      ".balign 64\n"                                              \
      ".globl " #name "\n"                                        \
      ".hidden " #name "\n"                                       \
      ".type " #name ",%object\n" #name ":\n"                     \
      ".incbin \"" QORVELA_CODEPAGE_TABLES "/" file "\"\n"        \
      ".globl " #name "_end\n"                                    \
      ".hidden " #name "_end\n" #name "_end:\n"                   \
      ".size " #name ", " #name "_end - " #name "\n"              \
      ".popsection\n")

QORVELA_INCBIN(qorvela_cp936_decode, "cp936_decode.bin");
QORVELA_INCBIN(qorvela_cp936_encode, "cp936_encode.bin");
QORVELA_INCBIN(qorvela_cp950_decode, "cp950_decode.bin");
QORVELA_INCBIN(qorvela_cp950_encode, "cp950_encode.bin");
