/* The 64-bit mark of a program of the machine (winhost_mark_64bit): an ELF note that CreateProcessW
   finds among the program headers. */
struct WinhostNote {
  unsigned int nameSize, descSize, type;
  char name[8];
  char desc[4];
};

__attribute__((section(".note.winhost"), used, aligned(4)))
static const struct WinhostNote winhostMark64 = {8, 4, 1, "winhost", "x64"};
