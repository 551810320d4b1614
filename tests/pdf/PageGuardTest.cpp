// The ceiling of one conversion holds the engine's memory and the page model together.

#include "pdf/PageGuard.h"

#include <gtest/gtest.h>

namespace {

TEST(PageGuard, PageModelChargesShareTheCeilingWithTheEngine) {
  CPageGuard guard;
  guard.SetLimits(0, size_t{1} << 20);
  EXPECT_TRUE(CPageGuard::ChargePageModel(size_t{8} << 20));  // no page runs on this thread

  fz_cookie* cookie = guard.BeginPage();
  EXPECT_TRUE(CPageGuard::ChargePageModel(size_t{600} << 10));
  EXPECT_FALSE(guard.Tripped());
  // The engine asks for the rest of the ceiling and a little more.
  void* block = guard.Allocator()->malloc(guard.Allocator()->user, size_t{500} << 10);
  EXPECT_EQ(block, nullptr);
  EXPECT_TRUE(guard.Tripped());
  EXPECT_EQ(cookie->abort, 1);
  EXPECT_EQ(guard.EndPage(), CPageGuard::Trip::Memory);

  // The next page starts with nothing charged; the model alone can pass the ceiling too.
  guard.BeginPage();
  block = guard.Allocator()->malloc(guard.Allocator()->user, size_t{500} << 10);
  EXPECT_NE(block, nullptr);
  EXPECT_FALSE(CPageGuard::ChargePageModel(size_t{600} << 10));
  EXPECT_EQ(guard.EndPage(), CPageGuard::Trip::Memory);
  guard.Allocator()->free(guard.Allocator()->user, block);
  EXPECT_EQ(guard.BytesInUse(), 0u);
}

}  // namespace
