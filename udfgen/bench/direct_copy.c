/* Benchmark helper: concatenates files into one with the I/O discipline of the image library (each
 * source read unbuffered in 64 KiB pieces into a page-aligned buffer, the output written unbuffered
 * in whole 64 KiB chunks, one transfer at a time), to show what that discipline costs by itself.
 * usage: direct_copy OUTPUT < list of source paths, one a line */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kChunk = 65536 };

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_DIRECT, 0644);
  char *in, *pending;
  if (out < 0 || posix_memalign((void**)&in, 4096, kChunk) || posix_memalign((void**)&pending, 4096, kChunk)) return 1;
  size_t fill = 0;
  char path[4096];
  while (fgets(path, sizeof path, stdin)) {
    path[strcspn(path, "\n")] = '\0';
    const int source = open(path, O_RDONLY | O_DIRECT);
    if (source < 0) return 1;
    ssize_t got;
    while ((got = read(source, in, kChunk)) > 0) {
      for (ssize_t used = 0; used < got;) {
        const size_t piece = (size_t)(got - used) < kChunk - fill ? (size_t)(got - used) : kChunk - fill;
        memcpy(pending + fill, in + used, piece);
        fill += piece;
        used += (ssize_t)piece;
        if (fill == kChunk) {
          if (write(out, pending, kChunk) != kChunk) return 1;
          fill = 0;
        }
      }
      if (got < kChunk) break;
    }
    close(source);
  }
  /* The last partial chunk, padded to 4096 bytes as an unbuffered write must be; then cut back. */
  const size_t padded = (fill + 4095) / 4096 * 4096;
  memset(pending + fill, 0, padded - fill);
  if (padded > 0 && write(out, pending, padded) != (ssize_t)padded) return 1;
  if (ftruncate(out, lseek(out, 0, SEEK_CUR) - (off_t)(padded - fill)) != 0) return 1;
  return close(out);
}
