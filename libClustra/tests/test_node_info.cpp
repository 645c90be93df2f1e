// Machine identity of a configuration: names, addresses and displays, resolved here.
#include <Clustra/ScNodeInfo.h>

#include <gtest/gtest.h>

#include <string>

TEST(NodeInfo, AddressesAreDottedAndWithoutDuplicates)
{
  ScNodeIP ip;
  for (unsigned char b : {10, 0, 255, 7})
    ip.addHostNetworkByte(b);
  EXPECT_STREQ(ip.getIPaddr().getString(), "10.0.255.7");

  ScNodeInfo info;
  auto* a = new ScNodeIP;
  a->addHostNetworkByte(1);
  auto* same = new ScNodeIP;
  same->addHostNetworkByte(1);
  EXPECT_TRUE(info.addIPaddr(a));
  EXPECT_FALSE(info.addIPaddr(same));
  delete same;
  EXPECT_EQ(info.getNumIPaddr(), 1u);
  EXPECT_EQ(info.getIPaddr(5).getLength(), 0);
}

TEST(NodeInfo, LocalhostResolvesToItsFirstAddress)
{
  ScNodeInfo info;
  ASSERT_TRUE(info.setHostname("localhost"));
  ASSERT_GE(info.getNumIPaddr(), 1u);
  EXPECT_EQ(info.getHostname(), info.getIPaddr(0));
  for (size_t i = 0; i < info.getNumIPaddr(); ++i)
    for (size_t j = i + 1; j < info.getNumIPaddr(); ++j)
      EXPECT_NE(info.getIPaddr(i), info.getIPaddr(j));
}

TEST(NodeInfo, UnknownHostGivesErr)
{
  ScNodeInfo info;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(info.setHostname("no.such.host.invalid"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_STREQ(info.getHostname().getString(), "ERR");
  EXPECT_NE(err.find("Cannot retrieve hostname (no.such.host.invalid) information.\nVerify machine name or ip address "
                     "is correct.\n"),
            std::string::npos);
}

TEST(NodeInfo, DisplaysTakeTheFirstAddressOrTheResolvedHost)
{
  ScNodeInfo info;
  ASSERT_TRUE(info.setHostname("127.0.0.1"));
  const std::string a = info.getIPaddr(0).getString();
  EXPECT_EQ(a, "127.0.0.1");
  EXPECT_TRUE(info.setDisplay(":1.0"));
  EXPECT_EQ(std::string(info.getDisplay().getString()), a + ":1.0");
  EXPECT_TRUE(info.setDisplay(""));
  EXPECT_EQ(std::string(info.getDisplay().getString()), a + ":0.0");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(info.setDisplay("1.0"));
  EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("You must specify a valid display name.", 0), 0u);
  EXPECT_EQ(std::string(info.getDisplay().getString()), a + ":0.0");
  EXPECT_TRUE(info.setDisplay("127.0.0.1:2.1"));
  EXPECT_EQ(std::string(info.getDisplay().getString()), "127.0.0.1:2.1");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(info.setDisplay("no.such.host.invalid:0.0"));
  testing::internal::GetCapturedStderr();
  EXPECT_STREQ(info.getDisplay().getString(), "ERR");
}

TEST(NodeInfo, ThisMachineIsKept)
{
  ScNodeInfo* self = ScNodeInfo::getThisNodeInfo();
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(ScNodeInfo::getThisNodeInfo(), self);
  EXPECT_GE(self->getNumIPaddr(), 1u);
}
