// The batch window's tests: one offscreen application, set up as the program sets itself up.
#include "tests/support/WindowTestMain.h"

int main(int argc, char** argv) { return testsupport::RunWindowTests(argc, argv); }
