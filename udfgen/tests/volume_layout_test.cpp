// Whole volumes, sector by sector: where every structure lies and what it holds.
#include <cstring>

#include "generator_fixture.h"
#include "tag_check.h"

namespace {

using VolumeLayout = GeneratorFixture;

void ExpectZeroSectors(const CaptureSink& sink, uint32_t first, uint32_t last) {
  for (uint32_t s = first; s <= last; ++s) EXPECT_TRUE(sink.IsZero(s)) << "sector " << s;
}

void ExpectStructureDescriptors(const CaptureSink& sink) {
  const char* ids[] = {"BEA01", "NSR02", "TEA01"};
  for (uint32_t i = 0; i < 3; ++i) {
    const auto s = sink.At(16 + i);
    EXPECT_EQ(0, s[0]);
    EXPECT_EQ(0, std::memcmp(s.data() + 1, ids[i], 5)) << ids[i];
    EXPECT_EQ(1, s[6]);
    for (size_t b = 7; b < s.size(); ++b) ASSERT_EQ(0, s[b]) << ids[i] << " byte " << b;
  }
}

void ExpectAnchor(const CaptureSink& sink, uint32_t sector, uint32_t n) {
  const auto d = sink.At(sector);
  ExpectTag(d.data(), 2, sector, 512);
  EXPECT_EQ(32768u, Read32(d.data() + 16));
  EXPECT_EQ(n + 1, Read32(d.data() + 20));
  EXPECT_EQ(32768u, Read32(d.data() + 24));
  EXPECT_EQ(n + 17, Read32(d.data() + 28));
}

void ExpectLabel(const uint8_t* field, uint32_t size, const char* label) {
  const size_t length = std::strlen(label);
  EXPECT_EQ(8, field[0]);
  EXPECT_EQ(0, std::memcmp(field + 1, label, length));
  EXPECT_EQ(length + 1, field[size - 1]);
}

// The main or reserve volume descriptor sequence at `first`, for a tail anchor N and file set F.
void ExpectDescriptorSequence(const CaptureSink& sink, uint32_t first, uint32_t n, uint32_t f, const char* label) {
  const auto pvd = sink.At(first);
  ExpectTag(pvd.data(), 1, first, 512);
  ExpectLabel(pvd.data() + 24, 32, label);
  EXPECT_EQ(1, Read16(pvd.data() + 56));
  EXPECT_EQ(2, Read16(pvd.data() + 60));
  EXPECT_EQ(3, Read16(pvd.data() + 62));
  EXPECT_EQ(17, pvd[72 + 127]) << "volume set identifier: 16 characters";
  EXPECT_EQ(8, pvd[72]);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isxdigit(pvd[73 + i]) && !std::islower(pvd[73 + i]));
  EXPECT_EQ(0, std::memcmp(pvd.data() + 389, "*Ombrevaltine", 13));

  const auto iuvd = sink.At(first + 1);
  ExpectTag(iuvd.data(), 4, first + 1, 512);
  EXPECT_EQ(1u, Read32(iuvd.data() + 16));
  EXPECT_EQ(0, std::memcmp(iuvd.data() + 21, "*UDF LV Info", 12));
  EXPECT_EQ(0x0102, Read16(iuvd.data() + 44));
  ExpectLabel(iuvd.data() + 116, 128, label);

  const auto pd = sink.At(first + 2);
  ExpectTag(pd.data(), 5, first + 2, 512);
  EXPECT_EQ(2u, Read32(pd.data() + 16));
  EXPECT_EQ(1, Read16(pd.data() + 20));
  EXPECT_EQ(0, std::memcmp(pd.data() + 25, "+NSR02", 6));
  EXPECT_EQ(1u, Read32(pd.data() + 184));
  EXPECT_EQ(257u, Read32(pd.data() + 188));
  EXPECT_EQ(n - 257, Read32(pd.data() + 192));

  const auto lvd = sink.At(first + 3);
  ExpectTag(lvd.data(), 6, first + 3, 446);
  EXPECT_EQ(3u, Read32(lvd.data() + 16));
  ExpectLabel(lvd.data() + 84, 128, label);
  EXPECT_EQ(2048u, Read32(lvd.data() + 212));
  EXPECT_EQ(0, std::memcmp(lvd.data() + 217, "*OSTA UDF Compliant", 19));
  EXPECT_EQ(0x0102, Read16(lvd.data() + 240));
  EXPECT_EQ(3, lvd[242]);
  EXPECT_EQ(4096u, Read32(lvd.data() + 248));
  EXPECT_EQ(f - 257, Read32(lvd.data() + 252));
  EXPECT_EQ(6u, Read32(lvd.data() + 264));
  EXPECT_EQ(1u, Read32(lvd.data() + 268));
  EXPECT_EQ(4096u, Read32(lvd.data() + 432));
  EXPECT_EQ(n + 33, Read32(lvd.data() + 436));
  EXPECT_EQ(1, lvd[440]);
  EXPECT_EQ(6, lvd[441]);
  EXPECT_EQ(1, Read16(lvd.data() + 442));

  const auto usd = sink.At(first + 4);
  ExpectTag(usd.data(), 7, first + 4, 24);
  EXPECT_EQ(4u, Read32(usd.data() + 16));

  ExpectTag(sink.At(first + 5).data(), 8, first + 5, 512);
  ExpectZeroSectors(sink, first + 6, first + 15);
}

// Everything from the File Set Descriptor at F to the last anchor.
void ExpectVolumeEnd(const CaptureSink& sink, uint32_t f, uint32_t rootEntry, uint32_t files, uint32_t dirs,
                     const char* label) {
  const uint32_t n = f + 2;
  EXPECT_EQ(uint64_t{n + 257} * 2048, sink.size) << "the volume ends with the last anchor";

  const auto fsd = sink.At(f);
  ExpectTag(fsd.data(), 256, f - 257, 512);
  EXPECT_EQ(3, Read16(fsd.data() + 28));
  ExpectLabel(fsd.data() + 112, 128, label);
  ExpectLabel(fsd.data() + 304, 32, label);
  EXPECT_EQ(2048u, Read32(fsd.data() + 400));
  EXPECT_EQ(rootEntry - 257, Read32(fsd.data() + 404));
  EXPECT_EQ(0, std::memcmp(fsd.data() + 417, "*OSTA UDF Compliant", 19));
  ExpectTag(sink.At(f + 1).data(), 8, f + 1 - 257, 512);

  ExpectAnchor(sink, n, n);
  ExpectDescriptorSequence(sink, n + 1, n, f, label);
  ExpectDescriptorSequence(sink, n + 17, n, f, label);

  const auto lvid = sink.At(n + 33);
  ExpectTag(lvid.data(), 9, n + 33, 134);
  EXPECT_EQ(1u, Read32(lvid.data() + 28));
  EXPECT_EQ(f, Read64(lvid.data() + 40)) << "unique ID";
  EXPECT_EQ(1u, Read32(lvid.data() + 72));
  EXPECT_EQ(46u, Read32(lvid.data() + 76));
  EXPECT_EQ(0u, Read32(lvid.data() + 80)) << "free space";
  EXPECT_EQ(n - 257, Read32(lvid.data() + 84)) << "size table";
  EXPECT_EQ(files, Read32(lvid.data() + 120));
  EXPECT_EQ(dirs, Read32(lvid.data() + 124));
  EXPECT_EQ(0x0102, Read16(lvid.data() + 128));
  EXPECT_EQ(0x0102, Read16(lvid.data() + 132));
  ExpectTag(sink.At(n + 34).data(), 8, n + 34, 512);
  ExpectZeroSectors(sink, n + 35, n + 255);
  ExpectAnchor(sink, n + 256, n);
}

void ExpectFileEntry(const CaptureSink& sink, uint32_t sector, bool directory, uint64_t length, uint32_t links,
                     uint32_t dataBlock, uint64_t uniqueId) {
  const auto d = sink.At(sector);
  const uint32_t extents = length == 0 ? 0 : 1;
  ExpectTag(d.data(), 261, sector - 257, 176 + 8 * extents);
  EXPECT_EQ(4, Read16(d.data() + 20));
  EXPECT_EQ(1, Read16(d.data() + 24));
  EXPECT_EQ(directory ? 4 : 5, d[27]);
  EXPECT_EQ(0x0020, Read16(d.data() + 34));
  EXPECT_EQ(0xFFFFFFFFu, Read32(d.data() + 36));
  EXPECT_EQ(directory ? 0x14A5u : 0x1084u, Read32(d.data() + 44));
  EXPECT_EQ(links, Read16(d.data() + 48));
  EXPECT_EQ(length, Read64(d.data() + 56));
  EXPECT_EQ((length + 2047) / 2048, Read64(d.data() + 64));
  EXPECT_EQ(1u, Read32(d.data() + 108));
  EXPECT_EQ(0, std::memcmp(d.data() + 129, "*Ombrevaltine", 13));
  EXPECT_EQ(uniqueId, Read64(d.data() + 160));
  EXPECT_EQ(8 * extents, Read32(d.data() + 172));
  if (extents == 1) {
    EXPECT_EQ(length, Read32(d.data() + 176));
    EXPECT_EQ(dataBlock, Read32(d.data() + 180));
  }
}

// A File Identifier Descriptor at `at`, naming the File Entry in `entrySector`.
void ExpectIdentifier(const uint8_t* at, uint32_t tagBlock, uint8_t characteristics, const char* name,
                      uint32_t entrySector) {
  const size_t length = name[0] == '\0' ? 0 : std::strlen(name) + 1;
  const uint32_t size = length == 0 ? 40 : static_cast<uint32_t>((38 + length + 3) & ~size_t{3});
  ExpectTag(at, 257, tagBlock, size);
  EXPECT_EQ(1, Read16(at + 16));
  EXPECT_EQ(characteristics, at[18]);
  EXPECT_EQ(length, at[19]);
  EXPECT_EQ(2048u, Read32(at + 20));
  EXPECT_EQ(entrySector - 257, Read32(at + 24));
  if (length > 0) {
    EXPECT_EQ(8, at[38]);
    EXPECT_EQ(0, std::memcmp(at + 39, name, length - 1));
  }
}

TEST_F(VolumeLayout, WorkedExampleSectorBySector) {
  Make(u"DISC");
  UdfNode* file = File(u"a.txt");
  ASSERT_EQ(0, WriteAndClose(file, "hello"));
  EXPECT_EQ(uint64_t{519} * 2048, GeneratorOverhead(generator)) << "(516 + 3) sectors";
  EXPECT_EQ(uint64_t{262} * 2048, GeneratorFlushSize(generator)) << "(259 + 3) sectors";
  ASSERT_EQ(0, FlushGenerator(generator));
  ExpectWellFormedCalls();
  EXPECT_EQ(uint64_t{520} * 2048, sink.size);
  EXPECT_EQ(1064960u, sink.size);

  ExpectZeroSectors(sink, 0, 15);
  ExpectStructureDescriptors(sink);
  ExpectZeroSectors(sink, 19, 256);
  const auto data = sink.At(257);
  EXPECT_EQ(0, std::memcmp(data.data(), "hello", 5));
  for (size_t b = 5; b < data.size(); ++b) ASSERT_EQ(0, data[b]) << b;

  ExpectFileEntry(sink, 258, false, 5, 1, 0, 258);
  ExpectFileEntry(sink, 259, true, 84, 1, 3, 0);
  const auto dir = sink.At(260);
  ExpectIdentifier(dir.data(), 3, 10, "", 259);
  ExpectIdentifier(dir.data() + 40, 3, 0, "a.txt", 258);
  for (size_t b = 84; b < dir.size(); ++b) ASSERT_EQ(0, dir[b]) << b;

  ExpectVolumeEnd(sink, 261, 259, 1, 1, "DISC");
  ExpectZeroSectors(sink, 270, 279);
  ExpectZeroSectors(sink, 286, 295);
  ExpectZeroSectors(sink, 298, 518);
  EXPECT_EQ(261u, Read64(sink.At(296).data() + 40));
}

TEST_F(VolumeLayout, EmptyTreeIs518Sectors) {
  Make(u"");
  ASSERT_EQ(0, FlushGenerator(generator));
  ExpectWellFormedCalls();
  EXPECT_EQ(uint64_t{518} * 2048, sink.size);
  ExpectFileEntry(sink, 257, true, 40, 1, 1, 0);
  ExpectIdentifier(sink.At(258).data(), 1, 10, "", 257);
  ExpectVolumeEnd(sink, 259, 257, 0, 1, "");
  ExpectZeroSectors(sink, 256, 256);
}

TEST_F(VolumeLayout, EnforcedSizeFixesEverySector) {
  // Sizes that are not whole sectors are cut to whole sectors.
  const uint64_t sizes[] = {uint64_t{600} * 2048, uint64_t{4096} * 2048 + 2047, 10'000'000};
  for (const uint64_t size : sizes) {
    SCOPED_TRACE(size);
    TearDown();
    sink = CaptureSink{};
    Make(u"SIZED");
    UdfNode* folder = Dir(u"folder");
    UdfNode* a = File(u"a.bin", folder);
    UdfNode* b = File(u"b.bin");
    const uint64_t overhead = GeneratorOverhead(generator);
    const uint32_t total = static_cast<uint32_t>(size / 2048);
    const uint64_t dataEnd = EnforceVolumeSize(generator, size);
    EXPECT_EQ(uint64_t{total} * 2048 - overhead + 257 * 2048, dataEnd) << "the data area starts at 257";
    EXPECT_EQ(overhead, GeneratorOverhead(generator));
    EXPECT_EQ(uint64_t{total} * 2048, GeneratorFlushSize(generator));
    ASSERT_EQ(0, WriteAndClose(a, std::string(3000, 'a')));
    ASSERT_EQ(0, WriteAndClose(b, "b"));
    EXPECT_EQ(uint64_t{total} * 2048 - (257 + 3) * 2048, GeneratorFlushSize(generator));
    ASSERT_EQ(0, FlushGenerator(generator));
    ExpectWellFormedCalls();

    EXPECT_EQ(uint64_t{total} * 2048, sink.size);
    ExpectAnchor(sink, 256, total - 257);
    ExpectVolumeEnd(sink, total - 259, total - 261, 2, 2, "SIZED");
    // Metadata ends right before the File Set Descriptor: two file entries, the folder, the root.
    const uint32_t metadata = total - 259 - 6;
    EXPECT_EQ(dataEnd / 2048, metadata);
    ExpectZeroSectors(sink, 260, metadata - 1);
    ExpectFileEntry(sink, metadata, false, 1, 1, 2, metadata);
    ExpectFileEntry(sink, metadata + 1, false, 3000, 1, 0, metadata + 1);
    ExpectFileEntry(sink, metadata + 2, true, 40 + 44, 1, metadata + 3 - 257, metadata + 2);
    ExpectFileEntry(sink, metadata + 4, true, 40 + 48 + 44, 2, metadata + 5 - 257, 0);
  }
}

TEST_F(VolumeLayout, EnforcedSizeTooSmallChangesNothing) {
  Make(u"X");
  File(u"a");
  EXPECT_EQ(0u, EnforceVolumeSize(generator, uint64_t{516 + 3} * 2048 - 1));
  EXPECT_EQ(uint64_t{257} * 2048, EnforceVolumeSize(generator, uint64_t{516 + 3} * 2048))
      << "the smallest size leaves a data area of length 0";
}

TEST_F(VolumeLayout, EnforcedDataEndRefusesTheByteBeyond) {
  Make(u"FULL");
  UdfNode* file = File(u"a");
  // 3 metadata sectors and 3 data sectors: the data area is sectors 257-259.
  const uint64_t end = EnforceVolumeSize(generator, uint64_t{516 + 3 + 3} * 2048);
  ASSERT_EQ(uint64_t{260} * 2048, end);
  ASSERT_EQ(0, Write(file, std::string(3 * 2048 - 100, 'x')));
  EXPECT_EQ(end - 100, output().position());
  EXPECT_EQ(KYUDF_E_VOLUME_FULL, Write(file, std::string(101, 'y')));
  EXPECT_EQ(end - 100, output().position()) << "nothing taken";
  EXPECT_EQ(0, Write(file, std::string(100, 'z')));
  ASSERT_EQ(0, CloseFileData(generator, file));
  ASSERT_EQ(0, FlushGenerator(generator));
  EXPECT_EQ(uint64_t{522} * 2048, sink.size);
  EXPECT_EQ('z', sink.At(259)[2047]);
}

TEST_F(VolumeLayout, FirstWriteBeforeStartCountsTheStart) {
  // The data area begins after the 257 start sectors; a first write is measured from there.
  Make(u"FULL");
  UdfNode* file = File(u"a");
  EnforceVolumeSize(generator, uint64_t{516 + 3 + 1} * 2048);
  EXPECT_EQ(KYUDF_E_VOLUME_FULL, Write(file, std::string(2049, 'x')));
  EXPECT_EQ(0, Write(file, std::string(2048, 'x')));
}

TEST_F(VolumeLayout, SizeIsEnforcedOnceBeforeTheStart) {
  const uint64_t refused = static_cast<uint64_t>(int64_t{KYUDF_E_WRONG_FILE});
  for (const bool afterData : {false, true}) {
    SCOPED_TRACE(afterData ? "after the first data" : "a second time");
    TearDown();
    sink = CaptureSink{};
    Make(u"ONCE");
    UdfNode* file = File(u"a");
    if (afterData) {
      ASSERT_EQ(0, WriteAndClose(file, "x"));
    } else {
      ASSERT_NE(0u, EnforceVolumeSize(generator, uint64_t{600} * 2048));
    }
    EXPECT_EQ(refused, EnforceVolumeSize(generator, uint64_t{700} * 2048));
    if (!afterData) {
      ASSERT_EQ(0, WriteAndClose(file, "x"));
    }
    ASSERT_EQ(0, FlushGenerator(generator));
    // Every anchor points at the one tail there is.
    const uint32_t total = static_cast<uint32_t>(sink.size / 2048);
    EXPECT_EQ(afterData ? 520u : 600u, total);
    ExpectVolumeEnd(sink, total - 259, total - 261, 1, 1, "ONCE");
    EXPECT_EQ(afterData, sink.IsZero(256));
  }
}

}  // namespace
