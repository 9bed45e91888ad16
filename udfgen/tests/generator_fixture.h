#pragma once
// A generator writing into a CaptureSink, with helpers to build trees and write contents.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "capture_sink.h"
#include "generator.h"

class GeneratorFixture : public ::testing::Test {
 protected:
  void Make(const WCHAR* label, uint32_t chunkSize = 65536, uint32_t flags = 0) {
    generator = CreateGenerator(sink.Params(label, chunkSize, flags));
    ASSERT_NE(nullptr, generator);
  }
  void TearDown() override { ReleaseGenerator(generator); }

  // Null on failure, with the code in `error`.
  UdfNode* File(std::u16string_view name, UdfNode* parent = nullptr) {
    return GeneratorCreateFile(generator, parent, reinterpret_cast<const WCHAR*>(name.data()),
                               static_cast<uint32_t>(name.size()), FILETIME{}, FILETIME{}, &error);
  }
  UdfNode* Dir(std::u16string_view name, UdfNode* parent = nullptr) {
    return GeneratorMkDir(generator, parent, reinterpret_cast<const WCHAR*>(name.data()),
                          static_cast<uint32_t>(name.size()), FILETIME{}, &error);
  }
  int Write(UdfNode* file, std::string_view content) {
    return WriteFileData(generator, file, reinterpret_cast<const uint8_t*>(content.data()),
                         static_cast<uint32_t>(content.size()));
  }
  int WriteAndClose(UdfNode* file, std::string_view content) {
    if (const int result = Write(file, content)) return result;
    return CloseFileData(generator, file);
  }

  // Every write is whole sectors and at most one chunk; every skip whole sectors.
  void ExpectWellFormedCalls(uint32_t chunkSize = 65536) const {
    for (const SinkCall& call : sink.calls) {
      EXPECT_EQ(0u, call.count % 2048);
      if (call.data != nullptr) {
        EXPECT_LE(call.count, chunkSize);
      }
    }
  }

  const OutputStream& output() const { return generator->output; }

  CaptureSink sink;
  UdfGenerator* generator = nullptr;
  int error = 0;
};
