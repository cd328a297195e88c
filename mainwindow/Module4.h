#pragma once
// The program's start.
namespace Module4 {

// Shows the main window; nothing else happens at start.
void Main();

}  // namespace Module4
