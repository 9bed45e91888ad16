// How file contents reach the output: placement, the buffer, zero-copy hand-over, skips and errors.
#include <cstring>
#include <vector>

#include "generator_fixture.h"

namespace {

using FileData = GeneratorFixture;

TEST_F(FileData, VolumeStartThenFilesOnSectorsOfTheirOwn) {
  Make(u"S");
  UdfNode* first = File(u"first");
  UdfNode* second = File(u"second");
  ASSERT_EQ(0, Write(first, ""));
  // The start: eight full chunks, one sector left in the buffer.
  ASSERT_EQ(8u, sink.calls.size());
  for (const SinkCall& call : sink.calls) EXPECT_EQ(65536u, call.count);
  EXPECT_EQ(2048u, output().fill());
  EXPECT_EQ(526336u, output().position());
  ASSERT_EQ(0, Write(first, "12345"));
  EXPECT_EQ(257u, first->dataStart);
  ASSERT_EQ(0, CloseFileData(generator, first));
  ASSERT_EQ(0, WriteAndClose(second, "abc"));
  EXPECT_EQ(258u, second->dataStart);
  EXPECT_EQ(5u, first->informationLength);
  EXPECT_EQ(3u, second->informationLength);
  EXPECT_EQ(uint64_t{259} * 2048, output().position());
}

TEST_F(FileData, AlignedChunkGoesOutWithoutACopyOnlyFromAnEmptyBuffer) {
  Make(u"Z");
  UdfNode* filler = File(u"filler");
  UdfNode* direct = File(u"direct");
  UdfNode* one = File(u"one");
  UdfNode* split = File(u"split");
  alignas(4096) static uint8_t chunk[65536];
  for (size_t i = 0; i < sizeof chunk; ++i) chunk[i] = static_cast<uint8_t>(i * 31);

  // 31 sectors after the one-sector remainder of the start empty the buffer.
  ASSERT_EQ(0, WriteAndClose(filler, std::string(31 * 2048, 'f')));
  ASSERT_EQ(0u, output().fill());
  const size_t before = sink.calls.size();
  ASSERT_EQ(0, WriteFileData(generator, direct, chunk, sizeof chunk));
  ASSERT_EQ(before + 1, sink.calls.size());
  EXPECT_EQ(chunk, sink.calls.back().data) << "the caller's memory itself";
  ASSERT_EQ(0, CloseFileData(generator, direct));

  // With one sector in the buffer: a 63488-byte copy completes it, 2048 bytes wait in it.
  ASSERT_EQ(0, WriteAndClose(one, "x"));
  ASSERT_EQ(2048u, output().fill());
  ASSERT_EQ(0, WriteFileData(generator, split, chunk, sizeof chunk));
  EXPECT_EQ(output().buffer(), sink.calls.back().data);
  EXPECT_EQ(65536u, sink.calls.back().count);
  EXPECT_EQ(2048u, output().fill());
  EXPECT_EQ(0, std::memcmp(output().buffer(), chunk + 63488, 2048));
  ASSERT_EQ(0, CloseFileData(generator, split));
  ASSERT_EQ(0, FlushGenerator(generator));
  ExpectWellFormedCalls();
  EXPECT_EQ(chunk[100], sink.At(257 + 31)[100]) << "the direct file follows the filler";
}

TEST_F(FileData, UnalignedDataIsCopied) {
  Make(u"U");
  UdfNode* filler = File(u"filler");
  UdfNode* file = File(u"file");
  ASSERT_EQ(0, WriteAndClose(filler, std::string(31 * 2048, 'f')));
  std::vector<uint8_t> bytes(65536 + 1, 7);
  const uint8_t* unaligned = bytes.data() + (reinterpret_cast<uintptr_t>(bytes.data()) % 2048 == 0 ? 1 : 0);
  ASSERT_EQ(0, WriteFileData(generator, file, unaligned, 65536));
  EXPECT_EQ(output().buffer(), sink.calls.back().data);
}

TEST_F(FileData, OutputThatSkipsGetsZeroRunsAsOneSkip) {
  // The start's 238 zero sectors: 13 complete the first chunk, 225 are skipped, and the buffer
  // starts empty at sector 257. Then 5 bytes and 23 sectors of data leave one sector in the buffer
  // before the tail's 221 zero sectors: 31 fill the buffer, the other 190 are one skip.
  for (const uint32_t flags : {0u, SinkCanSkip}) {
    SCOPED_TRACE(flags);
    TearDown();
    sink = CaptureSink{};
    Make(u"SKIP", 65536, flags);
    UdfNode* a = File(u"a.txt");
    UdfNode* b = File(u"b.bin");
    ASSERT_EQ(0, WriteAndClose(a, "hello"));
    ASSERT_EQ(0, WriteAndClose(b, std::string(23 * 2048, 'b')));
    ASSERT_EQ(0, FlushGenerator(generator));
    ExpectWellFormedCalls();
    EXPECT_EQ(uint64_t{544} * 2048, sink.size);
    std::vector<uint64_t> skips;
    for (const SinkCall& call : sink.calls)
      if (call.data == nullptr) skips.push_back(call.count);
    if (flags == 0) {
      EXPECT_TRUE(skips.empty());
    } else {
      EXPECT_EQ(std::vector<uint64_t>({225 * 2048, 389120}), skips);
    }
  }
}

TEST_F(FileData, OneFileOpenAtATime) {
  Make(u"O");
  UdfNode* a = File(u"a");
  UdfNode* b = File(u"b");
  UdfNode* folder = Dir(u"d");
  ASSERT_EQ(0, Write(a, "aaa"));
  EXPECT_EQ(KYUDF_E_WRONG_FILE, Write(b, "bbb"));
  EXPECT_EQ(KYUDF_E_WRONG_FILE, CloseFileData(generator, b));
  EXPECT_EQ(KYUDF_E_WRONG_FILE, FlushGenerator(generator)) << "a flush in the middle of a file";
  ASSERT_EQ(0, CloseFileData(generator, a));
  EXPECT_EQ(KYUDF_E_WRONG_FILE, CloseFileData(generator, a)) << "closed already";
  EXPECT_EQ(KYUDF_E_WRONG_FILE, Write(folder, "x")) << "a directory has no content";
  ASSERT_EQ(0, WriteAndClose(b, "bbb"));
  ASSERT_EQ(0, FlushGenerator(generator));
  EXPECT_EQ(KYUDF_E_WRONG_FILE, FlushGenerator(generator)) << "flushed already";
  EXPECT_EQ(KYUDF_E_WRONG_FILE, Write(b, "more"));
}

TEST_F(FileData, FileLongerThan234ExtentsIsRefused) {
  Make(u"L");
  UdfNode* a = File(u"a");
  ASSERT_EQ(0, Write(a, "x"));
  // Stands for a file that has received all but 9 bytes of what one File Entry can describe.
  a->informationLength = KYUDF_MAX_FILE_SIZE - 10;
  const uint64_t position = output().position();
  EXPECT_EQ(KYUDF_E_FILE_TOO_LARGE, Write(a, std::string(11, 'y')));
  EXPECT_EQ(position, output().position()) << "nothing taken";
  EXPECT_EQ(0, Write(a, std::string(10, 'y')));
  EXPECT_EQ(KYUDF_MAX_FILE_SIZE, a->informationLength);
}

TEST_F(FileData, EachFileIsWrittenOnce) {
  Make(u"TWICE");
  UdfNode* a = File(u"a");
  UdfNode* b = File(u"b");
  ASSERT_EQ(0, WriteAndClose(a, "first"));
  const uint64_t position = output().position();
  EXPECT_EQ(KYUDF_E_WRONG_FILE, Write(a, "again"));
  EXPECT_EQ(position, output().position()) << "nothing taken";
  EXPECT_EQ(5u, a->informationLength);
  ASSERT_EQ(0, WriteAndClose(b, "b"));
  ASSERT_EQ(0, FlushGenerator(generator));
  EXPECT_EQ(257u, a->dataStart);
  EXPECT_EQ(0, std::memcmp(sink.At(257).data(), "first", 5));
  EXPECT_EQ(uint64_t{520 + 2} * 2048, sink.size) << "one data sector each, one File Entry more";
}

TEST_F(FileData, FailedOutputStopsAndTakesNothingMore) {
  Make(u"F");
  UdfNode* a = File(u"a");
  sink.failAfterCalls = 8;
  sink.failWith = -112;
  ASSERT_EQ(0, Write(a, std::string(60000, 'a')));
  EXPECT_EQ(-112, Write(a, std::string(8000, 'a')));
  EXPECT_EQ(65536u, output().fill()) << "the unsent chunk stays";
  EXPECT_EQ(generator->openFile, a);
  const size_t calls = sink.calls.size();
  sink.failWith = 0;  // the disk has room again: the volume has a hole all the same
  EXPECT_EQ(-112, Write(a, "more"));
  EXPECT_EQ(-112, CloseFileData(generator, a));
  EXPECT_EQ(-112, FlushGenerator(generator));
  EXPECT_EQ(KYUDF_E_WRONG_FILE, FlushGenerator(generator)) << "the flush runs once";
  EXPECT_EQ(calls, sink.calls.size()) << "nothing more reached the output";
}

}  // namespace
