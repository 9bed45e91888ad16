// The trivial program of the process-start benchmark: a program of the machine that does nothing.
int main() { return 0; }
