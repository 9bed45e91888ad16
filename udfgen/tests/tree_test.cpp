// Names, directory order, link counts and the File Entries of the tree.
#include <cstring>

#include "generator_fixture.h"
#include "tag_check.h"

namespace {

struct ShortenCase {
  const char* name;
  std::u16string input;
  std::u16string expected;
};

TEST(UdfNames, ShortenedToWhatOneIdentifierHolds) {
  const std::u16string a250(250, u'a');
  const auto emoji = [](size_t n) {  // U+1F600, the surrogate pair D83D DE00
    std::u16string text;
    for (size_t i = 0; i < n; ++i) text += u"\U0001F600";
    return text;
  };
  const std::u16string wide199 = std::u16string(100, u'b') + u'\u0416' + std::u16string(99, u'c');
  const ShortenCase cases[] = {
      {"300 ASCII units keep their extension", std::u16string(296, u'a') + u".txt", a250 + u".txt"},
      {"254 units stay", std::u16string(254, u'a'), std::u16string(254, u'a')},
      {"no dot: cut", std::u16string(300, u'a'), std::u16string(254, u'a')},
      {"extension as long as the limit: cut", u"x." + std::u16string(253, u'e'), u"x." + std::u16string(252, u'e')},
      {"last dot counts", u"a.b" + std::u16string(260, u'n') + u".gz", u"a.b" + std::u16string(248, u'n') + u".gz"},
      {"one unit above 0xFF: 127", wide199 + u".x", wide199.substr(0, 125) + u".x"},
      {"127 wide units stay", std::u16string(127, u'\u0416'), std::u16string(127, u'\u0416')},
      {"a cut keeps a surrogate pair whole", u"ab" + emoji(63), u"ab" + emoji(62)},
      {"so does the cut before an extension", u"xy" + emoji(63) + u".txt", u"xy" + emoji(60) + u".txt"},
      {"a pair that ends on the cut stays", u"a" + emoji(64), u"a" + emoji(63)},
  };
  for (const ShortenCase& c : cases) {
    KyUdfChar shortened[kMaxNameUnits] = {};
    const uint32_t count = ShortenName(reinterpret_cast<const KyUdfChar*>(c.input.data()),
                                       static_cast<uint32_t>(c.input.size()), shortened);
    const std::u16string result =
        count < c.input.size() ? std::u16string(reinterpret_cast<const char16_t*>(shortened), count) : c.input;
    EXPECT_EQ(c.expected, result) << c.name;
  }
}

using UdfTree = GeneratorFixture;

TEST_F(UdfTree, LongNamesFillTheIdentifier) {
  Make(u"N");
  UdfNode* ascii = File(std::u16string(296, u'a') + u".txt");
  UdfNode* wide = File(u'\u0416' + std::u16string(199, u'b'));
  ASSERT_NE(nullptr, ascii);
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ(255, ascii->identifier().identifierLength);
  EXPECT_EQ(296u, 38 + ascii->identifierFieldLength);
  EXPECT_EQ(8, ascii->encodedName()[0]);
  EXPECT_EQ(0, std::memcmp(ascii->encodedName() + 251, ".txt", 4));
  EXPECT_EQ(255, wide->identifier().identifierLength);
  EXPECT_EQ(16, wide->encodedName()[0]);
  EXPECT_EQ(40u + 296 + 296, generator->tree.root().informationLength);
}

TEST_F(UdfTree, IdentifierSizesRoundToFourBytes) {
  Make(u"N");
  EXPECT_EQ(6u, File(u"a.txt")->identifierFieldLength) << "L = 6: a 44-byte entry";
  EXPECT_EQ(10u, File(u"ab.txt")->identifierFieldLength) << "L = 7: a 48-byte entry";
}

TEST_F(UdfTree, DirectoriesNewestFirstRootLastEntriesInCreationOrder) {
  Make(u"ORDER");
  UdfNode* a = Dir(u"A");
  UdfNode* b = Dir(u"B");
  UdfNode* inA[] = {Dir(u"x", a), Dir(u"y", a), Dir(u"z", a)};
  UdfNode* f1 = File(u"1", b);
  UdfNode* f2 = File(u"2", b);
  ASSERT_EQ(0, FlushGenerator(generator));

  // Metadata from 257: files newest first, then directories newest first.
  EXPECT_EQ(257u, f2->entrySector);
  EXPECT_EQ(258u, f1->entrySector);
  EXPECT_LT(b->entrySector, a->entrySector);
  EXPECT_LT(a->entrySector, generator->tree.root().entrySector);
  EXPECT_EQ(inA[2]->entrySector + 2, inA[1]->entrySector);
  EXPECT_EQ(generator->tree.root().entrySector + 2, generator->fileSetSector);

  // Link counts: a directory counts its subdirectories and itself.
  EXPECT_EQ(4, Read16(sink.At(a->entrySector).data() + 48));
  EXPECT_EQ(1, Read16(sink.At(b->entrySector).data() + 48));
  EXPECT_EQ(3, Read16(sink.At(generator->tree.root().entrySector).data() + 48));
  EXPECT_EQ(1, Read16(sink.At(f1->entrySector).data() + 48));

  // A's entries: the parent (the root), then x, y, z as created.
  const auto data = sink.At(a->dataStart);
  EXPECT_EQ(10, data[18]);
  EXPECT_EQ(generator->tree.root().entrySector - 257, Read32(data.data() + 24));
  for (int i = 0; i < 3; ++i) {
    const uint8_t* entry = data.data() + 40 + 40 * i;  // L = 2: 40-byte entries
    ExpectTag(entry, 257, a->dataStart - 257, 40);
    EXPECT_EQ(2, entry[18]);
    EXPECT_EQ('x' + i, entry[39]);
    EXPECT_EQ(inA[i]->entrySector - 257, Read32(entry + 24));
  }
  // The root's parent entry names the root itself.
  const auto rootData = sink.At(generator->tree.root().dataStart);
  EXPECT_EQ(generator->tree.root().entrySector - 257, Read32(rootData.data() + 24));
  EXPECT_EQ('A', rootData[40 + 39]);
  EXPECT_EQ('B', rootData[80 + 39]);
  EXPECT_EQ(0u, Read64(sink.At(generator->tree.root().entrySector).data() + 160)) << "the root's unique ID";
}

TEST_F(UdfTree, DirectoryDataRunsAcrossSectors) {
  Make(u"BIG");
  UdfNode* folder = Dir(u"many");
  for (int i = 0; i < 100; ++i) {
    const char16_t suffix[] = {static_cast<char16_t>(u'A' + i % 26), static_cast<char16_t>(u'a' + i / 26)};
    File(u"file" + std::u16string(suffix, 2), folder);  // L = 7: 48-byte entries
  }
  ASSERT_EQ(0, FlushGenerator(generator));
  ExpectWellFormedCalls();
  EXPECT_EQ(40u + 100 * 48, folder->informationLength);
  EXPECT_EQ(folder->dataStart + 3, generator->tree.root().entrySector);
  std::vector<uint8_t> data;
  for (uint32_t s = folder->dataStart; s < folder->dataStart + 3; ++s) {
    const auto sector = sink.At(s);
    data.insert(data.end(), sector.begin(), sector.end());
  }
  // Each entry carries the block of the sector it starts in, also when it runs into the next one.
  for (uint32_t i = 0; i < 100; ++i) {
    const uint32_t offset = 40 + 48 * i;
    ExpectTag(data.data() + offset, 257, folder->dataStart + offset / 2048 - 257, 48);
  }
}

TEST_F(UdfTree, UnwrittenFileIsEmpty) {
  Make(u"E");
  UdfNode* file = File(u"never");
  ASSERT_EQ(0, FlushGenerator(generator));
  const auto entry = sink.At(file->entrySector);
  ExpectTag(entry.data(), 261, file->entrySector - 257, 176);
  EXPECT_EQ(0u, Read64(entry.data() + 56));
  EXPECT_EQ(0u, Read64(entry.data() + 64));
  EXPECT_EQ(0u, Read32(entry.data() + 172));
}

TEST_F(UdfTree, TreeIsFixedOnceTheSizeIsEnforced) {
  Make(u"F");
  UdfNode* file = File(u"f");
  EXPECT_EQ(nullptr, Dir(u"d", file)) << "a file is no parent";
  ASSERT_NE(0u, EnforceVolumeSize(generator, 10'000'000));
  EXPECT_EQ(nullptr, File(u"late"));
  EXPECT_EQ(nullptr, Dir(u"late"));
  EXPECT_EQ(1u, generator->tree.files());
}

TEST_F(UdfTree, NamesEqualAsRecordedAreRefused) {
  Make(u"SAME");
  // Two 300-unit names that differ only in what shortening drops end up as one recorded name.
  const std::u16string a = std::u16string(260, u'a') + u"-first" + std::u16string(30, u'x') + u".txt";
  const std::u16string b = std::u16string(260, u'a') + u"-other" + std::u16string(30, u'x') + u".txt";
  UdfNode* folder = Dir(u"folder");
  ASSERT_NE(nullptr, File(a));
  const uint32_t files = generator->tree.files();
  const uint64_t rootLength = generator->tree.root().informationLength;
  EXPECT_EQ(nullptr, File(b));
  EXPECT_EQ(KYUDF_E_NAME_TAKEN, error);
  EXPECT_EQ(nullptr, Dir(u"folder")) << "a folder's name too";
  EXPECT_EQ(KYUDF_E_NAME_TAKEN, error);
  EXPECT_EQ(files, generator->tree.files()) << "the tree is unchanged";
  EXPECT_EQ(rootLength, generator->tree.root().informationLength);
  EXPECT_NE(nullptr, File(b, folder)) << "the same name in another folder";
  EXPECT_NE(nullptr, File(u"FOLDER")) << "names differing in case are different names";
  ASSERT_EQ(0, FlushGenerator(generator));
}

}  // namespace
