/* Benchmark helper, the floor for udfimage on many small files: concatenates files into one stream
 * with the same read concurrency as udfimage. A thread opens the sources ahead of the copy, asks the
 * kernel to read each file of up to 1 MiB (POSIX_FADV_WILLNEED) and goes on, staying at most 512 files
 * and 32 MiB ahead; the main thread reads each open source in 64 KiB pieces and writes the output in
 * 64 KiB chunks, one stream.
 * usage: readahead_copy OUTPUT < list of source paths, one a line */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kChunk = 65536, kAheadFiles = 512, kLargest = 1 << 20 };
static const long long kAheadBytes = 32ll << 20;

static char** paths;
static size_t count;
static int* fds; /* by index; -2 until opened */
static long long* sizes;
static size_t opened, taken; /* files opened ahead; files the copy has taken */
static long long aheadBytes;
static int openerWaits, copyWaits;
static pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;

static void* OpenAhead(void* unused) {
  (void)unused;
  for (size_t i = 0; i < count; ++i) {
    pthread_mutex_lock(&mutex);
    /* Full: wait until the copy has taken half of the window. */
    if (opened - taken >= kAheadFiles || aheadBytes >= kAheadBytes) {
      openerWaits = 1;
      while (opened - taken > kAheadFiles / 2 || aheadBytes > kAheadBytes / 2) pthread_cond_wait(&changed, &mutex);
      openerWaits = 0;
    }
    pthread_mutex_unlock(&mutex);
    const int fd = open(paths[i], O_RDONLY | O_CLOEXEC);
    struct stat st;
    long long size = 0;
    if (fd >= 0 && fstat(fd, &st) == 0) size = st.st_size;
    if (fd >= 0 && size > 0 && size <= kLargest) posix_fadvise(fd, 0, size, POSIX_FADV_WILLNEED);
    pthread_mutex_lock(&mutex);
    fds[i] = fd;
    sizes[i] = size <= kLargest ? size : 0;
    aheadBytes += sizes[i];
    opened = i + 1;
    /* A waiting copy is woken once a few files are open, not for every one. */
    if (copyWaits && (opened >= taken + 16 || opened == count)) pthread_cond_broadcast(&changed);
    pthread_mutex_unlock(&mutex);
  }
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  size_t capacity = 1024;
  paths = malloc(capacity * sizeof *paths);
  char* line = NULL;
  size_t length = 0;
  ssize_t got;
  while ((got = getline(&line, &length, stdin)) > 0) {
    if (line[got - 1] == '\n') line[got - 1] = '\0';
    if (count == capacity) paths = realloc(paths, (capacity *= 2) * sizeof *paths);
    paths[count++] = strdup(line);
  }
  fds = malloc((count + 1) * sizeof *fds);
  sizes = malloc((count + 1) * sizeof *sizes);
  const int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  char* buffer = malloc(2 * kChunk);
  if (out < 0 || buffer == NULL) return 1;
  pthread_t thread;
  if (pthread_create(&thread, NULL, OpenAhead, NULL) != 0) return 1;
  size_t fill = 0;
  for (size_t i = 0; i < count; ++i) {
    pthread_mutex_lock(&mutex);
    copyWaits = 1;
    while (opened <= i) pthread_cond_wait(&changed, &mutex);
    copyWaits = 0;
    const int fd = fds[i];
    pthread_mutex_unlock(&mutex);
    if (fd < 0) return 1;
    while ((got = read(fd, buffer + fill, kChunk)) > 0) {
      fill += (size_t)got;
      if (fill >= kChunk) {
        if (write(out, buffer, kChunk) != kChunk) return 1;
        fill -= kChunk;
        memmove(buffer, buffer + kChunk, fill);
      }
    }
    close(fd);
    pthread_mutex_lock(&mutex);
    taken = i + 1;
    aheadBytes -= sizes[i];
    if (openerWaits && opened - taken <= kAheadFiles / 2 && aheadBytes <= kAheadBytes / 2) pthread_cond_broadcast(&changed);
    pthread_mutex_unlock(&mutex);
  }
  pthread_join(thread, NULL);
  if (fill > 0 && write(out, buffer, fill) != (ssize_t)fill) return 1;
  return close(out) != 0;
}
