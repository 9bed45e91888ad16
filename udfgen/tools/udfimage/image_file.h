#pragma once
// The image file: checked before anything is written, made under a temporary name in the folder of
// its target, and renamed over the target only once it is complete. A failed or interrupted run
// removes its temporary file and leaves the target as it was.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "source_tree.h"

class ImageFile {
 public:
  ImageFile() = default;
  ~ImageFile() { Discard(); }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  // Checks the target before anything is written: its folder exists and may be written, and an
  // existing target is a regular file that may be written (a link is followed to it). False with
  // the reason in `error`.
  bool Check(const std::filesystem::path& path, std::string* error);
  // The target as it exists now (to refuse it as a source file); unset when it does not exist.
  const FileIdentity& existing() const { return existing_; }
  const std::filesystem::path& target() const { return target_; }

  // Creates the temporary file; SIGINT, SIGTERM and SIGHUP remove it from then on.
  bool Create(std::string* error);
  // The temporary file's path for the library: its open descriptor, so that the name cannot be
  // swapped for something else in between.
  std::string Path() const;
  // Makes it durable, gives it the mode of a new file (or of the file it replaces), and renames it
  // over the target.
  bool Commit(std::string* error);
  // Removes the temporary file, if there is one.
  void Discard();

 private:
  std::filesystem::path target_;
  std::string temporary_;
  int descriptor_ = -1;
  FileIdentity existing_;
  mode_t mode_ = 0;
};
