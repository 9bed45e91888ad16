// The exported interface over real files: creating contexts, streaming sources, messages and codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "capture_sink.h"
#include "context.h"
#include "temp_folder.h"

namespace {

std::u16string U16(const std::filesystem::path& path) {
  return path.u16string();
}
const KyUdfChar* C(const std::u16string& text) {
  return reinterpret_cast<const KyUdfChar*>(text.c_str());
}

// An output that keeps what it receives, and whose opening reports `preparation` as the medium's
// preparation failure, as a drive output does.
struct CaptureOutput {
  static int Open(UdfContext*, const WCHAR*, uint64_t, Sink* sink, int* creationResult) {
    *sink = the->sink.AsSink();
    *creationResult = the->preparation;
    return 0;
  }
  static int Close(UdfContext*, bool abandon) {
    the->closes.push_back(abandon);
    return the->closeResult;
  }
  static constexpr OutputKind kKind = {Open, Close};
  static inline CaptureOutput* the = nullptr;

  CaptureOutput() { the = this; }
  ~CaptureOutput() { the = nullptr; }
  CaptureSink sink;
  int preparation = 0;
  int closeResult = 0;
  std::vector<bool> closes;  // the abandon flag of each close
};

UdfNode* AddFile(UdfContext* context, std::u16string_view name, UdfNode* parent = nullptr) {
  const std::u16string terminated(name);
  return KyUdfGeneratorCreateFileEx(context, parent, C(terminated), static_cast<uint32_t>(name.size()), 0, 0);
}

class UdfContextTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (context != nullptr) KyUdfContextDestroy(context, 0, 0);
  }
  int Create(const std::u16string& output, const std::u16string& label = u"LABEL") {
    return KyUdfContextCreate(C(output), C(label), 0, 0, &context);
  }
  int Stream(const std::filesystem::path& source, UdfNode* file) {
    return KyUdfWriteTheFile(C(U16(source)), context, file);
  }

  TempFolder temp;
  CaptureOutput capture;  // outlives the context that TearDown destroys
  UdfContext* context = nullptr;
};

TEST_F(UdfContextTest, OutputThatCannotBeCreatedGivesItsCodeSilently) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(-2, Create(U16(temp / "missing" / "image.udf")));
  EXPECT_EQ(nullptr, context);
  EXPECT_EQ(-5, Create(U16(temp.path()))) << "a folder: access denied";
  EXPECT_EQ(nullptr, context);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST_F(UdfContextTest, MediaPreparationFailureStillGivesACompleteContext) {
  CaptureOutput& output = capture;
  output.preparation = -1392;
  output.closeResult = -23;
  EXPECT_EQ(-1392, CreateContext(CaptureOutput::kKind, WSTR("\\\\.\\E:"), WSTR("DISC"), 1 << 20, &context));
  ASSERT_NE(nullptr, context) << "the context is complete";
  WriteBytes(temp / "a.txt", "hello");
  ASSERT_EQ(0, Stream(temp / "a.txt", AddFile(context, u"a.txt")));
  ASSERT_EQ(0, KyUdfGeneratorFlushEx(context));
  EXPECT_EQ(uint64_t{520} * 2048, output.sink.size) << "the worked example's volume";
  EXPECT_EQ(-23, KyUdfContextDestroy(context, 1, 0)) << "the output's code at its end";
  context = nullptr;
  EXPECT_EQ(std::vector<bool>{false}, output.closes);
}

TEST_F(UdfContextTest, BytesWrittenCountsSourceBytesOnly) {
  ASSERT_EQ(0, Create(U16(temp / "image.udf")));
  EXPECT_EQ(0u, KyUdfGetMediaSize(context));
  EXPECT_EQ(0, KyUdfGetWriterName(context)[0]);
  const std::string small = "12345";
  std::string large(70000, 0);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i % 251);
  WriteBytes(temp / "src" / "small", small);
  WriteBytes(temp / "src" / "large", large);
  UdfNode* a = AddFile(context, u"small");
  UdfNode* b = AddFile(context, u"large");
  ASSERT_EQ(0, Stream(temp / "src" / "small", a));
  ASSERT_EQ(0, Stream(temp / "src" / "large", b));
  EXPECT_EQ(70005u, KyUdfGetBytesWritten(context));
  const uint64_t overhead = KyUdfGeneratorGetOverheadEx(context);
  EXPECT_EQ(uint64_t{516 + 4} * 2048, overhead);
  EXPECT_EQ(uint64_t{259 + 4} * 2048, KyUdfGeneratorGetFlushSizeEx(context));
  ASSERT_EQ(0, KyUdfGeneratorFlushEx(context));
  EXPECT_EQ(70005u, KyUdfGetBytesWritten(context));
  ASSERT_EQ(0, KyUdfContextDestroy(context, 0, 0));
  context = nullptr;

  const std::string image = ReadBytes(temp / "image.udf");
  ASSERT_EQ(overhead + (1 + 35) * 2048, image.size());
  EXPECT_EQ(small, image.substr(257 * 2048, 5));
  EXPECT_EQ(large, image.substr(258 * 2048, 70000));
  EXPECT_EQ(std::string(2048 * 35 - 70000, '\0'), image.substr(258 * 2048 + 70000, 2048 * 35 - 70000));
}

TEST_F(UdfContextTest, EmptySourceStartsTheVolumeAndStaysEmpty) {
  ASSERT_EQ(0, Create(U16(temp / "image.udf")));
  WriteBytes(temp / "empty", "");
  UdfNode* file = AddFile(context, u"empty");
  ASSERT_EQ(0, Stream(temp / "empty", file));
  EXPECT_EQ(uint64_t{257} * 2048, context->generator->output.position()) << "the volume start is written";
  EXPECT_EQ(0u, file->informationLength);
  EXPECT_EQ(0u, file->dataStart);
  ASSERT_EQ(0, KyUdfGeneratorFlushEx(context));
  EXPECT_EQ(uint64_t{516 + 3} * 2048, context->generator->output.position());
}

TEST_F(UdfContextTest, SourceFailuresArePrintedWithTheirCodes) {
  ASSERT_EQ(0, Create(U16(temp / "image.udf")));
  UdfNode* a = AddFile(context, u"a");
  UdfNode* b = AddFile(context, u"b");
  const std::filesystem::path missing = temp / "no such file";
  testing::internal::CaptureStderr();
  EXPECT_EQ(-2, Stream(missing, a));
  EXPECT_EQ("Cannot open " + missing.string() + " (-2)\n", testing::internal::GetCapturedStderr());

  // A write that fails leaves its file open: the next file is refused, and so is the same file
  // from its first byte again.
  ASSERT_NE(0u, KyUdfGeneratorEnforceVolumeSizeEx(context, uint64_t{516 + 4 + 1} * 2048));
  WriteBytes(temp / "big", std::string(5000, 'x'));
  WriteBytes(temp / "small", "x");
  testing::internal::CaptureStderr();
  EXPECT_EQ(-112, Stream(temp / "big", a));
  EXPECT_EQ(-87, Stream(temp / "small", b));
  EXPECT_EQ(-87, Stream(temp / "small", a));
  const std::string big = (temp / "big").string(), small = (temp / "small").string();
  EXPECT_EQ("Cannot write " + big + " to the UDF image (-112)\nCannot write " + small +
                " to the UDF image (-87)\nCannot write " + small + " to the UDF image (-87)\n",
            testing::internal::GetCapturedStderr());
}

TEST_F(UdfContextTest, SecondWriteAndTakenNameAreRefused) {
  ASSERT_EQ(0, Create(U16(temp / "image.udf")));
  WriteBytes(temp / "a.txt", "alpha");
  UdfNode* a = AddFile(context, u"a.txt");
  ASSERT_EQ(0, Stream(temp / "a.txt", a));
  testing::internal::CaptureStderr();
  EXPECT_EQ(-87, Stream(temp / "a.txt", a));
  EXPECT_EQ(5u, KyUdfGetBytesWritten(context)) << "nothing of the second run was taken";
  SetLastError(0);
  EXPECT_EQ(nullptr, KyUdfGeneratorMkDirEx(context, nullptr, C(u"a.txt"), 5, 0));
  EXPECT_EQ(80u, GetLastError());
  EXPECT_EQ("Cannot write " + (temp / "a.txt").string() +
                " to the UDF image (-87)\nCannot add a.txt to the UDF image: its folder has an entry of that "
                "name already (-80)\n",
            testing::internal::GetCapturedStderr());
  ASSERT_EQ(0, KyUdfGeneratorFlushEx(context));
  ASSERT_EQ(0, KyUdfContextDestroy(context, 0, 0));
  context = nullptr;
  EXPECT_EQ(uint64_t{520} * 2048, std::filesystem::file_size(temp / "image.udf"));
}

TEST_F(UdfContextTest, FolderWhoseLinkCountIsFullTakesNoMoreFolders) {
  ASSERT_EQ(0, Create(U16(temp / "image.udf")));
  UdfNode* full = KyUdfGeneratorMkDirEx(context, nullptr, C(u"full"), 4, 0);
  ASSERT_NE(nullptr, full);
  const auto name = [](uint32_t i) {
    const std::string text = "d" + std::to_string(i);
    return std::u16string(text.begin(), text.end());
  };
  for (uint32_t i = 0; i < KYUDF_MAX_SUBFOLDERS; ++i) {
    const std::u16string folder = name(i);
    ASSERT_NE(nullptr, KyUdfGeneratorMkDirEx(context, full, C(folder), static_cast<uint32_t>(folder.size()), 0)) << i;
  }
  FileEntry entry{};
  BuildFileEntry(entry, full, false, context->generator->encoding);
  EXPECT_EQ(65535, entry.fileLinkCount) << "the folder and each of its subfolders";

  testing::internal::CaptureStderr();
  SetLastError(0);
  const std::u16string oneMore = name(KYUDF_MAX_SUBFOLDERS);
  EXPECT_EQ(nullptr, KyUdfGeneratorMkDirEx(context, full, C(oneMore), static_cast<uint32_t>(oneMore.size()), 0));
  EXPECT_EQ(1142u, GetLastError());
  EXPECT_EQ("Cannot add d65534 to the UDF image: its folder has 65534 subfolders, the most its link count records "
            "(-1142)\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(KYUDF_MAX_SUBFOLDERS, full->subdirectoryCount) << "the tree is unchanged";
  EXPECT_NE(nullptr, AddFile(context, u"a file", full)) << "files do not count";
  EXPECT_NE(nullptr, KyUdfGeneratorMkDirEx(context, nullptr, C(u"other"), 5, 0)) << "another folder takes folders";
}

TEST_F(UdfContextTest, OutputThatFailsAtItsCloseIsNoSuccess) {
  ASSERT_EQ(0, Create(U16(temp / "image.udf")));
  ASSERT_EQ(0, KyUdfGeneratorFlushEx(context));
  // A handle closed behind the library's back makes its close fail, as a write that failed late does.
  ASSERT_TRUE(CloseHandle(context->outputFile));
  testing::internal::CaptureStderr();
  EXPECT_EQ(-31, KyUdfContextDestroy(context, 0, 0)) << "error 6 is not one of the mapped codes";
  context = nullptr;
  EXPECT_EQ("Output file write error -31\n", testing::internal::GetCapturedStderr());
}

TEST_F(UdfContextTest, NameLengthIsCutAtTheTerminator) {
  ASSERT_EQ(0, Create(U16(temp / "image.udf")));
  UdfNode* file = KyUdfGeneratorCreateFileEx(context, nullptr, C(u"abc"), 100, 0, 0);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(4, file->identifier().identifierLength);
}

TEST_F(UdfContextTest, SparseSourceOf2500000000BytesHasThreeExtents) {
  // The same context over an output that keeps only what is not zero.
  const CaptureSink& sink = capture.sink;
  ASSERT_EQ(0, CreateContext(CaptureOutput::kKind, WSTR(""), WSTR("SPARSE"), 0, &context));
  const std::filesystem::path source = temp / "sparse";
  WriteBytes(source, "");
  std::filesystem::resize_file(source, 2'500'000'000);
  UdfNode* big = AddFile(context, u"big");
  ASSERT_EQ(0, Stream(source, big));
  EXPECT_EQ(2'500'000'000u, KyUdfGetBytesWritten(context));
  ASSERT_EQ(0, KyUdfGeneratorFlushEx(context));

  const auto entry = sink.At(big->entrySector);
  EXPECT_EQ(257u, big->dataStart);
  EXPECT_EQ(24u, Read32(entry.data() + 172));
  EXPECT_EQ(2'500'000'000u, Read64(entry.data() + 56));
  EXPECT_EQ(1'220'704u, Read64(entry.data() + 64));
  const uint32_t expected[3][2] = {{1'073'739'776, 0}, {1'073'739'776, 524287}, {352'520'448, 1048574}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i][0], Read32(entry.data() + 176 + 8 * i)) << i;
    EXPECT_EQ(expected[i][1], Read32(entry.data() + 180 + 8 * i)) << i;
  }
  EXPECT_EQ(uint64_t{257 + 1'220'704 + 3 + 259} * 2048, sink.size);
}

}  // namespace
