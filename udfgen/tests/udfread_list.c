/* Lists a UDF image with libudfread and, given a folder, extracts every file into it.
 * Output: "label\t<volume id>", then "dir\t/<path>" and "file\t<size>\t/<path>" lines, depth first.
 * Exit status 0 when every folder and file could be read. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <udfread/udfread.h>

static int failures;

static int Extract(udfread* udf, const char* path, const char* target) {
  UDFFILE* file = udfread_file_open(udf, path);
  if (file == NULL) return -1;
  FILE* out = fopen(target, "wb");
  if (out == NULL) {
    udfread_file_close(file);
    return -1;
  }
  char buffer[65536];
  int64_t total = 0;
  ssize_t got;
  while ((got = udfread_file_read(file, buffer, sizeof buffer)) > 0) {
    fwrite(buffer, 1, (size_t)got, out);
    total += got;
  }
  const int complete = got == 0 && total == udfread_file_size(file);
  fclose(out);
  udfread_file_close(file);
  return complete ? 0 : -1;
}

static void Walk(udfread* udf, const char* path, const char* extractTo) {
  UDFDIR* dir = udfread_opendir(udf, path[0] ? path : "/");
  if (dir == NULL) {
    fprintf(stderr, "cannot open folder %s\n", path[0] ? path : "/");
    ++failures;
    return;
  }
  struct udfread_dirent entry;
  while (udfread_readdir(dir, &entry) != NULL) {
    if (strcmp(entry.d_name, ".") == 0 || strcmp(entry.d_name, "..") == 0) continue;
    char child[4096];
    snprintf(child, sizeof child, "%s/%s", path, entry.d_name);
    char target[4096];
    if (extractTo != NULL) snprintf(target, sizeof target, "%s%s", extractTo, child);
    if (entry.d_type == UDF_DT_DIR) {
      printf("dir\t%s\n", child);
      if (extractTo != NULL && mkdir(target, 0755) != 0 && errno != EEXIST) ++failures;
      Walk(udf, child, extractTo);
      continue;
    }
    UDFFILE* file = udfread_file_open(udf, child);
    if (file == NULL) {
      fprintf(stderr, "cannot open file %s\n", child);
      ++failures;
      continue;
    }
    printf("file\t%lld\t%s\n", (long long)udfread_file_size(file), child);
    udfread_file_close(file);
    if (extractTo != NULL && Extract(udf, child, target) != 0) {
      fprintf(stderr, "cannot extract %s\n", child);
      ++failures;
    }
  }
  udfread_closedir(dir);
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: udfread_list IMAGE [EXTRACT-FOLDER]\n");
    return 2;
  }
  udfread* udf = udfread_init();
  if (udf == NULL || udfread_open(udf, argv[1]) < 0) {
    fprintf(stderr, "cannot open %s as UDF\n", argv[1]);
    return 1;
  }
  printf("label\t%s\n", udfread_get_volume_id(udf));
  Walk(udf, "", argc == 3 ? argv[2] : NULL);
  udfread_close(udf);
  return failures == 0 ? 0 : 1;
}
