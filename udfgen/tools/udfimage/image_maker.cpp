#include "image_maker.h"

#include <vector>

#include "changed_sources.h"
#include "drive_display.h"
#include "drive_output.h"
#include "progress.h"
#include "source_content.h"
#include "source_paths.h"
#include "source_prefetch.h"
#include "tamberlin/Tamberlin.h"

namespace {

std::string Describe(int code) {
  switch (code) {
    case -2:
      return "path not found";
    case -5:
      return "access denied";
    case KYUDF_E_NO_MEMORY:
      return "out of memory";
    case -32:
      return "in use by another process";
    case KYUDF_E_NAME_TAKEN:
      return "its folder holds that name already";
    case -112:
      return "no space left";
    case KYUDF_E_FILE_TOO_LARGE:
      return "file too large for an image";
    default:
      return "error " + std::to_string(code);
  }
}

class ImageWriter {
 public:
  ImageWriter(const SourceTree& tree, const ImageOptions& options) : tree_(tree), options_(options) {}
  // A failed recording is abandoned: the drive stops and the medium stays as the drive left it.
  ~ImageWriter() {
    const int toDrive = options_.drive != nullptr ? 1 : 0;
    if (context_ != nullptr) KyUdfContextDestroy(context_, toDrive, toDrive);
  }

  MakeResult Make(ImageSummary* summary, std::string* error) {
    if (const MakeResult opened = Open(error); opened != MakeResult::Made) return opened;
    uint64_t size = 0;
    if (!BuildTree(error) || !FixSize(&size, error) || !WriteContents(summary, error)) return MakeResult::Failed;
    summary->overhead = KyUdfGeneratorGetOverheadEx(context_);
    // An enforced size is made in whole sectors, its data area filled up with zeros.
    summary->imageBytes = size != 0 ? size / 2048 * 2048 : summary->overhead + summary->dataSectorBytes;
    summary->unusedBytes = summary->imageBytes - summary->overhead - summary->dataSectorBytes;
    if (const int code = KyUdfGeneratorFlushEx(context_)) {
      *error = "cannot finish the image: " + DriveError(code);
      return MakeResult::Failed;
    }
    const int code = KyUdfContextDestroy(context_, options_.drive != nullptr ? 1 : 0, 0);
    context_ = nullptr;
    if (code != 0) {
      *error =
          (options_.drive != nullptr ? "cannot close the recording: " : "cannot close the image: ") + DriveError(code);
      return MakeResult::Failed;
    }
    return MakeResult::Made;
  }

  // The overhead of the tree's image, without writing anything.
  uint64_t Measure(std::string* error) {
    if (Open(error) != MakeResult::Made || !BuildTree(error)) return 0;
    return KyUdfGeneratorGetOverheadEx(context_) + tree_.dataSectorBytes;
  }

 private:
  MakeResult Open(std::string* error) {
    const std::u16string output = std::filesystem::path(options_.output).u16string();
    if (options_.drive == nullptr) {
      if (const int code = KyUdfContextCreate(output.c_str(), options_.label.c_str(), 0, 0, &context_)) {
        context_ = nullptr;
        *error = "cannot create the image: " + Describe(code);
        return MakeResult::Failed;
      }
      return MakeResult::Made;
    }
    DriveOutputOptions drive;
    drive.recorderOptions = options_.recorderOptions;
    drive.notify = DriveDisplay::OnNotify;
    drive.report = DriveDisplay::OnReport;
    drive.user = options_.drive;
    const int code =
        CreateDriveContext(reinterpret_cast<const WCHAR*>(output.c_str()),
                           reinterpret_cast<const WCHAR*>(options_.label.c_str()), options_.size, drive, &context_);
    const int64_t free = options_.drive->freeBlocks();
    if (free >= 0 && uint64_t(free) * 2048 < options_.size) {
      *error = "the medium is too small: the image needs " + Mib(options_.size) + ", the medium holds " +
               Mib(uint64_t(free) * 2048);
      return MakeResult::Refused;
    }
    if (code == 0) return MakeResult::Made;
    *error = "cannot record onto " + options_.output + ": " + DriveError(code);
    return options_.drive->refused() || context_ == nullptr ? MakeResult::Refused : MakeResult::Failed;
  }

  static std::string Mib(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / 1048576.0);
    return text;
  }

  // A failure the drive layer reported is told in its words.
  std::string DriveError(int code) const {
    if (options_.drive != nullptr && !options_.drive->error().empty()) return options_.drive->error();
    return Describe(code);
  }

  bool BuildTree(std::string* error) {
    nodes_.reserve(tree_.entries.size());
    for (size_t i = 0; i < tree_.entries.size(); ++i) {
      const SourceEntry& entry = tree_.entries[i];
      UdfNode* parent = entry.parent < 0 ? nullptr : nodes_[entry.parent];
      const auto length = static_cast<uint32_t>(entry.imageName.size());
      UdfNode* node = entry.isFolder ? KyUdfGeneratorMkDirEx(context_, parent, entry.imageName.c_str(), length,
                                                             entry.modificationTime)
                                     : KyUdfGeneratorCreateFileEx(context_, parent, entry.imageName.c_str(), length,
                                                                  entry.accessTime, entry.modificationTime);
      if (node == nullptr) {
        *error = "cannot add " + tree_.PathOf(static_cast<int>(i)) + " to the image";
        return false;
      }
      nodes_.push_back(node);
    }
    return true;
  }

  // Enforces the size, unless it is left open; `size` is the one enforced.
  bool FixSize(uint64_t* size, std::string* error) {
    if (options_.sizeMode == SizeMode::Open) return true;
    const uint64_t needed = KyUdfGeneratorGetOverheadEx(context_) + tree_.dataSectorBytes;
    *size = options_.sizeMode == SizeMode::Exact ? needed : options_.size;
    if (needed > kMaxImageBytes) {
      *error = "the tree needs " + std::to_string(needed) + " bytes, more than an image can hold (" + MaxImageReason() +
               ")";
      return false;
    }
    if (*size < needed) {
      *error = "the tree needs " + std::to_string(needed) + " bytes, more than the size given (" +
               std::to_string(*size) + ")";
      return false;
    }
    if (static_cast<int64_t>(KyUdfGeneratorEnforceVolumeSizeEx(context_, *size)) <= 0) {
      *error = "cannot make an image of " + std::to_string(*size) + " bytes";
      return false;
    }
    return true;
  }

  bool WriteContents(ImageSummary* summary, std::string* error) {
    Progress progress(tree_.dataBytes, tree_.files, options_.progress);
    SourcePaths paths(tree_);
    SourcePrefetch prefetch(tree_, !options_.acceptChanged);
    ChangedSources changed(tree_, options_.acceptChanged, options_.sizeMode != SizeMode::Open);
    uint64_t files = 0;
    for (size_t i = 0; i < tree_.entries.size(); ++i) {
      const SourceEntry& entry = tree_.entries[i];
      if (entry.isFolder) continue;
      const std::u16string source = paths.Of(static_cast<int>(i));
      const uint64_t before = KyUdfGetBytesWritten(context_);
      const int code = WriteSource(entry, i, source, prefetch);
      if (!changed.Check(i, KyUdfGetBytesWritten(context_) - before, code, error)) {
        progress.Finish();
        return false;
      }
      if (code != 0) {
        progress.Finish();
        *error = "cannot put " + tree_.PathOf(static_cast<int>(i)) + " into the image: " + DriveError(code);
        return false;
      }
      progress.Update(KyUdfGetBytesWritten(context_), ++files);
    }
    progress.Finish();
    summary->dataBytes = changed.dataBytes();
    summary->dataSectorBytes = changed.dataSectorBytes();
    return true;
  }

  // A file the scan found empty is not opened; one that the read-ahead thread could not open is
  // opened here, with the library's report of what failed.
  int WriteSource(const SourceEntry& entry, size_t index, const std::u16string& source, SourcePrefetch& prefetch) {
    const auto* path = reinterpret_cast<const WCHAR*>(source.c_str());
    if (!SourcePrefetch::Opens(entry)) return WriteSourceContent(context_, INVALID_HANDLE_VALUE, path, nodes_[index]);
    const HANDLE opened = prefetch.Take(index);
    if (opened != INVALID_HANDLE_VALUE) return WriteSourceContent(context_, opened, path, nodes_[index]);
    return KyUdfWriteTheFile(source.c_str(), context_, nodes_[index]);
  }

  const SourceTree& tree_;
  const ImageOptions& options_;
  UdfContext* context_ = nullptr;
  std::vector<UdfNode*> nodes_;
};

}  // namespace

std::string MaxImageReason() {
  return std::to_string(kMaxImageBytes) + " bytes: " + std::to_string(KYUDF_MAX_VOLUME_SECTORS) +
         " sectors of 2048 bytes, the most its 32-bit sector numbers count";
}

MakeResult MakeImage(const SourceTree& tree, const ImageOptions& options, ImageSummary* summary, std::string* error) {
  return ImageWriter(tree, options).Make(summary, error);
}

uint64_t MeasureImage(const SourceTree& tree, const std::u16string& label, const std::string& scratch,
                      std::string* error) {
  ImageOptions options;
  options.output = scratch;
  options.label = label;
  return ImageWriter(tree, options).Measure(error);
}
