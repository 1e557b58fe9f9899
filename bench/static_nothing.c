/* The floor of a process start: statically linked, does nothing. */
int main(void) { return 0; }
