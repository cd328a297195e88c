// Placeholders for the parts of the main window that other windows fill in;
// each is replaced by its real definition as that window lands.
#include "mainwindow/qvzh.h"

void qvzh::RestoreOriginalText() {}
void qvzh::ShowAboutBox() {}
void qvzh::CloseAboutBox() {}
void qvzh::ShowImportWindow() {}
