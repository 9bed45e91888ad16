// The entry of every stand-in: its Main's result becomes the process's exit code through ExitProcess,
// so that codes above 255 (Windows errors such as 1060) reach the parent whole on the simulated
// machine too, where a plain return from main keeps only 8 bits.
#include <windows.h>

int Main();

int main() { ExitProcess(static_cast<UINT>(Main())); }
