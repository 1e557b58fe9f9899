#pragma once
// The top of the program: the main routine, the main menu and its screens.

// The main routine: starts the console, runs the main menu until the user
// chooses exit, closes the listing and ends with exit code 0.
[[noreturn]] void RunTalix();

// One pass of the main menu; true when the user chose exit.
bool MainMenu();
void ShowHelp();
void ExpressionPrompt();
