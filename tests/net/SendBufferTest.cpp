#include "net/SendBuffer.h"

#include <gtest/gtest.h>

#include <string>

using namespace sifterly;

namespace {
std::string peek(const TBuffer& b) {
  int len = 0;
  const char* p = b.Peek(len);
  return p ? std::string(p, static_cast<std::size_t>(len)) : std::string();
}
}  // namespace

TEST(TBuffer, WritesWhatFitsPeeksAndRemovesInOrder) {
  TBuffer b(8);
  EXPECT_EQ(b.Write("abcdef", 6), 6);
  EXPECT_EQ(b.Write("ghijk", 5), 2);  // only two bytes of room left
  EXPECT_EQ(peek(b), "abcdefgh");
  EXPECT_EQ(b.Remove(3), 3);
  EXPECT_EQ(peek(b), "defgh");
  EXPECT_EQ(b.Write("x", 1), 0);  // written space is not reused before everything is read
  EXPECT_EQ(b.Remove(100), 5);
  int len = -1;
  EXPECT_EQ(b.Peek(len), nullptr);
  EXPECT_EQ(len, 0);
  // Read completely: the block starts over and takes a full load again.
  EXPECT_EQ(b.Write("12345678", 8), 8);
  EXPECT_EQ(peek(b), "12345678");
}

TEST(TBuffer, DefaultsTo1514BytesAndResizesKeepingUnreadBytes) {
  EXPECT_EQ(TBuffer().Size(), 1514);
  EXPECT_EQ(TBuffer(0).Size(), 1514);
  EXPECT_EQ(TBuffer(-5).Size(), 1514);
  TBuffer b(4);
  b.Write("abcd", 4);
  b.Remove(1);
  b.SetBufSize(10);
  EXPECT_EQ(b.Size(), 10);
  EXPECT_EQ(peek(b), "bcd");
  EXPECT_EQ(b.Write("efghijklmn", 10), 7);
  EXPECT_EQ(peek(b), "bcdefghijk");
  b.SetBufSize(0);
  EXPECT_EQ(b.Size(), 1514);
}
