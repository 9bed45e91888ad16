#include "image_maker.h"

#include <vector>

#include "progress.h"
#include "tamberlin/Tamberlin.h"

namespace {

const KyUdfChar* Units(const std::u16string& text) { return text.c_str(); }

std::string Describe(int code) {
  switch (code) {
    case -2: return "path not found";
    case -5: return "access denied";
    case -8: return "out of memory";
    case -32: return "in use by another process";
    case -112: return "no space left";
    case KYUDF_E_FILE_TOO_LARGE: return "file too large for an image";
    default: return "error " + std::to_string(code);
  }
}

class ImageWriter {
 public:
  ImageWriter(const SourceTree& tree, const ImageOptions& options) : tree_(tree), options_(options) {}
  ~ImageWriter() {
    if (context_ != nullptr) KyUdfContextDestroy(context_, 0, 0);
  }

  bool Make(ImageSummary* summary, std::string* error) {
    const std::u16string output = std::filesystem::absolute(options_.image).u16string();
    if (const int code = KyUdfContextCreate(Units(output), Units(options_.label), 0, 0, &context_)) {
      context_ = nullptr;
      *error = "cannot create " + options_.image.string() + ": " + Describe(code);
      return false;
    }
    if (!BuildTree(error) || !FixSize(error) || !WriteContents(error)) return false;
    summary->overhead = KyUdfGeneratorGetOverheadEx(context_);
    if (const int code = KyUdfGeneratorFlushEx(context_)) {
      *error = "cannot finish the image: " + Describe(code);
      return false;
    }
    const int code = KyUdfContextDestroy(context_, 0, 0);
    context_ = nullptr;
    if (code != 0) {
      *error = "cannot close the image: " + Describe(code);
      return false;
    }
    summary->imageBytes = std::filesystem::file_size(options_.image);
    return true;
  }

 private:
  bool BuildTree(std::string* error) {
    nodes_.reserve(tree_.entries.size());
    for (const SourceEntry& entry : tree_.entries) {
      UdfNode* parent = entry.parent < 0 ? nullptr : nodes_[entry.parent];
      const auto length = static_cast<uint32_t>(entry.name.size());
      UdfNode* node = entry.isFolder
                          ? KyUdfGeneratorMkDirEx(context_, parent, Units(entry.name), length, entry.modificationTime)
                          : KyUdfGeneratorCreateFileEx(context_, parent, Units(entry.name), length,
                                                       entry.accessTime, entry.modificationTime);
      if (node == nullptr) {
        *error = "out of memory building the tree";
        return false;
      }
      nodes_.push_back(node);
    }
    return true;
  }

  bool FixSize(std::string* error) {
    if (options_.sizeMode == SizeMode::Open) return true;
    const uint64_t needed = KyUdfGeneratorGetOverheadEx(context_) + tree_.dataSectorBytes;
    const uint64_t size = options_.sizeMode == SizeMode::Exact ? needed : options_.size;
    if (size < needed) {
      *error = "the tree needs " + std::to_string(needed) + " bytes, more than the size given (" +
               std::to_string(size) + ")";
      return false;
    }
    if (KyUdfGeneratorEnforceVolumeSizeEx(context_, size) == 0) {
      *error = "cannot make an image of " + std::to_string(size) + " bytes";
      return false;
    }
    return true;
  }

  bool WriteContents(std::string* error) {
    Progress progress(tree_.dataBytes, tree_.files, options_.progress);
    uint64_t files = 0;
    for (size_t i = 0; i < tree_.entries.size(); ++i) {
      const SourceEntry& entry = tree_.entries[i];
      if (entry.isFolder) continue;
      const std::u16string source = std::filesystem::path(entry.path).u16string();
      if (const int code = KyUdfWriteTheFile(Units(source), context_, nodes_[i])) {
        progress.Finish();
        *error = "cannot put " + entry.path + " into the image: " + Describe(code);
        return false;
      }
      progress.Update(KyUdfGetBytesWritten(context_), ++files);
    }
    progress.Finish();
    return true;
  }

  const SourceTree& tree_;
  const ImageOptions& options_;
  UdfContext* context_ = nullptr;
  std::vector<UdfNode*> nodes_;
};

}  // namespace

bool MakeImage(const SourceTree& tree, const ImageOptions& options, ImageSummary* summary, std::string* error) {
  return ImageWriter(tree, options).Make(summary, error);
}
