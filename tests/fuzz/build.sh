#!/bin/sh
# Builds the RTF reader's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer). Not part of the normal build or test run.
#
#   tests/fuzz/build.sh [OUTDIR]          (default: build-fuzz under the project)
#   OUTDIR/rtf_reader_fuzz -jobs=1 -max_total_time=600 CORPUS_DIR tests/fuzz/corpus/rtf
#
# Needs clang and libclang-rt-14-dev (Debian), and Qt 6 Gui (qt6-base-dev).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-"$root/build-fuzz"}
mkdir -p "$out"

CXX=${CXX:-clang++}
# shellcheck disable=SC2046
"$CXX" -std=c++20 -g -O1 -fPIC \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" \
    -DQORVELA_CODEPAGE_TABLES="\"$root/resources/codepages\"" \
    $(pkg-config --cflags Qt6Gui) \
    "$root/tests/fuzz/rtf_reader_fuzz.cpp" \
    "$root/platform/Rtf.cpp" "$root/platform/RtfReader.cpp" "$root/platform/RtfWriter.cpp" \
    "$root/codepage/Codepage.cpp" "$root/codepage/Tables.cpp" \
    $(pkg-config --libs Qt6Gui) \
    -o "$out/rtf_reader_fuzz"
echo "built $out/rtf_reader_fuzz"
