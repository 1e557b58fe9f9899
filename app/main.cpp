#include "app/main_menu.h"

int main() { RunTalix(); }
