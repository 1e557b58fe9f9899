#include "app/command_line.h"

// The program's name and summary come from the build of each program.
int main(int argc, char** argv) { return RunCommandLine({TALIX_PROGRAM_NAME, TALIX_PROGRAM_SUMMARY}, argc, argv); }
