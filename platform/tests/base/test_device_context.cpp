#include <Quillon/SoCpuContext.h>
#include <Quillon/SoRef.h>

#include <gtest/gtest.h>

#include <thread>

TEST(SoDeviceContextTest, SharingJoinsOneGroupAndRespectsTheSharableFlag)
{
  SoRef<SoCpuContext> a(new SoCpuContext(nullptr));
  SoRef<SoCpuContext> b(new SoCpuContext(nullptr));
  SoRef<SoCpuContext> c(new SoCpuContext(nullptr));
  EXPECT_NE(a->getSharedId(), b->getSharedId());
  EXPECT_FALSE(a->isSharedWith(b.ptr()));
  EXPECT_TRUE(a->isCompatible(a.ptr()));

  EXPECT_TRUE(b->setSharedWith(a.ptr()));
  EXPECT_TRUE(a->isSharedWith(b.ptr()));
  EXPECT_TRUE(b->isCompatible(a.ptr()));
  EXPECT_EQ(a->getSharedId(), b->getSharedId());
  EXPECT_EQ(a->getSharedGroup()->getNumContexts(), 2u);

  c->setSharable(false);
  EXPECT_FALSE(c->setSharedWith(a.ptr()));
  EXPECT_FALSE(c->isSharedWith(a.ptr()));

  b->setSharedGroup(nullptr);
  EXPECT_EQ(b->getSharedId(), -1);
  EXPECT_FALSE(b->isSharedWith(a.ptr()));
  EXPECT_EQ(a->getSharedGroup()->getNumContexts(), 1u);
}

TEST(SoDeviceContextTest, PendingDeletesRunWhenAMemberIsBound)
{
  SoRef<SoCpuContext> context(new SoCpuContext(nullptr));
  int deleted = 0;
  context->getSharedGroup()->addPendingDelete([&deleted] { ++deleted; });
  EXPECT_EQ(deleted, 0);
  context->bind();
  EXPECT_EQ(deleted, 1);
  context->unbind();
  context->bind();
  EXPECT_EQ(deleted, 1);
  context->unbind();
}

TEST(SoCpuContextTest, BindIsPerThreadAndNests)
{
  SoRef<SoCpuContext> outer(new SoCpuContext(nullptr));
  SoRef<SoCpuContext> inner(new SoCpuContext(nullptr));
  EXPECT_EQ(SoCpuContext::getCurrent(), nullptr);
  outer->bind();
  inner->bind();
  inner->bind(); // the same thread may bind again
  EXPECT_TRUE(inner->isCurrent());
  std::thread([&] { EXPECT_EQ(SoCpuContext::getCurrent(), nullptr); }).join();
  inner->unbind();
  EXPECT_TRUE(inner->isCurrent());
  inner->unbind();
  EXPECT_TRUE(outer->isCurrent());
  outer->unbind();
  EXPECT_EQ(SoCpuContext::getCurrent(), nullptr);
  outer->unbind(); // unbalanced unbind is ignored
  EXPECT_EQ(SoCpuContext::getCurrent(), nullptr);
}
