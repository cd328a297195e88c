/*
 * Counts live TextWork objects; Running() is true while any exists.
 */
#include "mainwindow/TextWork.h"

namespace {
int g_running = 0;
}

TextWork::TextWork() { ++g_running; }
TextWork::~TextWork() { --g_running; }
bool TextWork::Running() { return g_running > 0; }
