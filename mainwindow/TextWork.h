#pragma once
// One piece of long work at a time. A conversion or a batch run lets events
// run at every step; meanwhile every command that would replace the editing
// pane's text, or touch the same files, is set aside (it checks Running() and
// does nothing), so that no result is written over the user's newer text.
class TextWork {
public:
    // Marks the work as running until the object goes out of scope.
    TextWork();
    ~TextWork();
    TextWork(const TextWork&) = delete;
    TextWork& operator=(const TextWork&) = delete;

    static bool Running();
};
