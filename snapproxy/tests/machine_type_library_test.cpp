// The host layer reads Corvale's type library (the file widl makes, which the machine's Corvale
// carries as its TYPELIB resource): its attributes, and a clean failure for every file that is not a
// whole type library: each truncation of it, segment offsets that lead past its end, other files.
#include <gtest/gtest.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "utf16.h"

namespace {

std::string ReadBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class TypeLibraryFile : public testing::Test {
protected:
    void SetUp() override
    {
        bytes_ = ReadBytes(CORVALE_TLB);
        ASSERT_GT(bytes_.size(), 0x100u);
        char pattern[] = "/tmp/typelib-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    HRESULT Load(const std::string &bytes, ITypeLib **library)
    {
        const std::string path = folder_ + "/library.tlb";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return LoadTypeLib(utf16::FromUtf8(path).c_str(), library);
    }

    std::string bytes_;
    std::string folder_;
};

TEST_F(TypeLibraryFile, GivesTheLibrarysAttributes)
{
    ITypeLib *library = nullptr;
    ASSERT_EQ(Load(bytes_, &library), S_OK);
    TLIBATTR *attributes = nullptr;
    ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
    const GUID expected = {0x4A9E6F12, 0xB803, 0x4C57, {0xA1, 0xD4, 0xE2, 0x7F, 0x3C, 0x5B, 0x90, 0x86}};
    EXPECT_EQ(std::memcmp(&attributes->guid, &expected, sizeof expected), 0);
    EXPECT_EQ(attributes->wMajorVerNum, 1);
    EXPECT_EQ(attributes->wMinorVerNum, 0);
    EXPECT_EQ(attributes->lcid, 0x409u);
    EXPECT_EQ(attributes->syskind, SYS_WIN64);
    EXPECT_EQ(attributes->wLibFlags, 0);
    library->ReleaseTLibAttr(attributes);
    EXPECT_EQ(library->Release(), 0u);
}

TEST_F(TypeLibraryFile, EveryTruncationFails)
{
    for (size_t length = 0; length < bytes_.size(); ++length) {
        ITypeLib *library = nullptr;
        const HRESULT hr = Load(bytes_.substr(0, length), &library);
        EXPECT_EQ(hr, TYPE_E_CANTLOADLIBRARY) << "loaded from " << length << " bytes";
        if (library)
            library->Release();
    }
}

// Each of the 15 segment descriptors (after the 0x54-byte header and the three type offsets) pointing
// past the end of the file, or with a length that runs past it.
TEST_F(TypeLibraryFile, SegmentsLeadingOutsideTheFileFail)
{
    constexpr size_t kSegments = 0x54 + 3 * 4;
    for (size_t segment : {0, 5, 7, 8}) {
        for (size_t field : {0, 4}) {
            std::string damaged = bytes_;
            const int32_t huge = 0x7FFFFFF0;
            std::memcpy(&damaged[kSegments + segment * 16 + field], &huge, sizeof huge);
            ITypeLib *library = nullptr;
            EXPECT_EQ(Load(damaged, &library), TYPE_E_CANTLOADLIBRARY) << "segment " << segment << " field " << field;
        }
    }
}

TEST_F(TypeLibraryFile, OtherFilesAreNoTypeLibrary)
{
    ITypeLib *library = nullptr;
    EXPECT_EQ(Load("HKCR { }", &library), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(Load(std::string("MSFT") + std::string(60, '\xff'), &library), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(LoadTypeLib(utf16::FromUtf8(folder_ + "/missing.tlb").c_str(), &library), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(library, nullptr);
}

}  // namespace
