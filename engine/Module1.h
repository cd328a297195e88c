#pragma once
// Tells whether the text in the main window's editing pane is BIG5 or GBK.

namespace Module1 {

// Examines the editor's selection, or its whole text when nothing is
// selected, up to its 1000th character, and shows the verdict ("BIG5" or
// "GBK") in the code-type label, the option buttons and the label's copy.
// An empty pane only clears the code-type label.
void DetectCodeType();

}  // namespace Module1
