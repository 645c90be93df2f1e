// Command registry, key agreement and command kinds, through real packet and ring streams.
#include "ClustraTestProcess.h"
#include "StreamTestUtils.h"

#include <Clustra/ScCmdKinds.h>
#include <Clustra/ScCmdType.h>
#include <Clustra/ScException.h>
#include <Clustra/ScInitModuleCmd.h>
#include <Clustra/ScSymTool.h>
#include <Clustra/ScSyncCmd.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace clustra_test;

namespace
{
// Commands of a user module, each a singleton found by its class name.
template <class Kind, const char* Name>
class TestCmd : public Kind
{
public:
  static TestCmd* Instance()
  {
    if (!s_instance)
      s_instance = new TestCmd;
    return s_instance;
  }
  ~TestCmd() override
  {
    if (s_instance == this)
      s_instance = nullptr;
  }
  void serialize(int32_t value)
  {
    this->serializeCommand([&] { this->write(value); });
  }
  void execute() override
  {
    int32_t v = 0;
    if (!this->read(v))
      this->throwReadError("TestCmd::execute() : no value\n");
    received.push_back(v);
  }
  const char* getCmdName() const override { return Name; }
  using Kind::serialize;

  static std::vector<int32_t> received;

private:
  static TestCmd* s_instance;
};
template <class Kind, const char* Name>
TestCmd<Kind, Name>* TestCmd<Kind, Name>::s_instance = nullptr;
template <class Kind, const char* Name>
std::vector<int32_t> TestCmd<Kind, Name>::received;

const char PLAIN_NAME[] = "TestPlainCmd";
const char FULL_NAME[] = "TestFullCmd";
const char FILTER_NAME[] = "TestFilterCmd";
const char DIRECT_NAME[] = "TestDirectCmd";
using PlainCmd = TestCmd<ScCmd, PLAIN_NAME>;
using FullCmd = TestCmd<ScFullCmd, FULL_NAME>;
using FilterCmd = TestCmd<ScFilterCmd, FILTER_NAME>;
using DirectCmd = TestCmd<ScDirectCmd, DIRECT_NAME>;

const bool classesEntered = [] {
  ScSymTool::addCmdClass(PLAIN_NAME, [] { return static_cast<ScCmd*>(PlainCmd::Instance()); });
  ScSymTool::addCmdClass(FULL_NAME, [] { return static_cast<ScCmd*>(FullCmd::Instance()); });
  ScSymTool::addCmdClass(FILTER_NAME, [] { return static_cast<ScCmd*>(FilterCmd::Instance()); });
  ScSymTool::addCmdClass(DIRECT_NAME, [] { return static_cast<ScCmd*>(DirectCmd::Instance()); });
  return true;
}();

int32_t wordAt(const std::string& bytes, size_t offset)
{
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// A process with its streams, as the application or a render unit holds them.
struct Session
{
  explicit Session(int rank, bool binary = true) : process(rank)
  {
    process.setBinary(binary);
    out.reset(new ScOutputBuffer);
    in.reset(new ScInputBuffer);
    process.output = out.get();
    process.input = in.get();
    process.setConnected(true);
  }
  ~Session()
  {
    ScCmdType::clean();
    ScDirectCmd::setInputBuffer(nullptr);
  }
  ClustraTestProcess process;
  std::unique_ptr<ScOutputBuffer> out;
  std::unique_ptr<ScInputBuffer> in;
};

// Runs the receiving loop over `packets` until the stream ends: key, command, execute.
int dispatch(ScInputBuffer& in, const std::vector<Packet>& packets)
{
  feed(in, packets);
  in.setEndOfStream();
  int executed = 0;
  while (in.isAvailableData(1))
  {
    short key = -1;
    if (!in.read(key))
      break;
    ScCmd* cmd = ScCmdType::getCmd(key);
    if (!cmd)
      break;
    cmd->setInput(&in);
    cmd->execute();
    ++executed;
  }
  return executed;
}

class Commands : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PlainCmd::received.clear();
    FullCmd::received.clear();
    ScCmdType::clean();
  }
  void TearDown() override { ScCmdType::clean(); }
  ScopedPreference timer{"CLUSTRA_FLUSH_TIMEOUT", "-1"};
  ScopedPreference logFilter{"CLUSTRA_LOG_FILTER", "INIT"};
};
} // namespace

TEST_F(Commands, ProcessObjectGivesTheFixedKeys)
{
  Session app(0);
  EXPECT_EQ(ScSyncCmd::Instance()->getCmdTypeId(), 0);
  EXPECT_EQ(ScInitModuleCmd::Instance()->getCmdTypeId(), 1);
  EXPECT_EQ(ScCmdType::getNumCmdTypes(), 2);
  EXPECT_STREQ(ScCmdType::getCmd(0)->getCmdName(), "ScSyncCmd");
  EXPECT_STREQ(ScCmdType::getCmd(1)->getCmdName(), "ScInitModuleCmd");
}

TEST_F(Commands, FirstUserCommandGetsKeyTwoAfterItsAnnouncement)
{
  std::vector<Packet> packets;
  {
    Session app(0);
    testing::internal::CaptureStderr();
    PlainCmd::Instance()->serialize(41);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("TestPlainCmd command registered - id = 2"), std::string::npos) << log;
    EXPECT_EQ(PlainCmd::Instance()->getCmdTypeId(), 2);
    PlainCmd::Instance()->serialize(42);
    app.out->flushFromCB();
    packets = drainPackets(*app.out);
  }
  ASSERT_EQ(packets.size(), 2u);
  // The announcement: a packet of its own, executed by the gateway too.
  EXPECT_EQ(packets[0].type, ScStreamHeader::FULL | ScStreamHeader::CMD);
  const std::string& sync = packets[0].payload;
  EXPECT_EQ(wordAt(sync, 0), 0) << "key of ScSyncCmd";
  EXPECT_EQ(wordAt(sync, 4), 12);
  EXPECT_EQ(sync.substr(8, 12), "TestPlainCmd");
  EXPECT_EQ(wordAt(sync, 20), 2);
  EXPECT_EQ(sync.size(), 24u);
  // Then both serialisations in the queued stream: key, value, key, value.
  EXPECT_EQ(packets[1].type, 0);
  EXPECT_EQ(hex(packets[1].payload), "02 00 00 00 29 00 00 00 02 00 00 00 2A 00 00 00");

  // A render unit learns the key from the announcement and runs both.
  Session unit(1);
  PlainCmd::Instance()->registerCmd();
  EXPECT_EQ(PlainCmd::Instance()->getCmdTypeId(), -1) << "render units never take keys themselves";
  EXPECT_EQ(dispatch(*unit.in, packets), 3);
  EXPECT_EQ(PlainCmd::Instance()->getCmdTypeId(), 2);
  EXPECT_EQ(PlainCmd::received, (std::vector<int32_t>{41, 42}));
}

TEST_F(Commands, AsciiSessionEndsEachCommandWithANewline)
{
  std::vector<Packet> packets;
  {
    Session app(0, false);
    PlainCmd::Instance()->serialize(-7);
    app.out->flushFromCB();
    packets = drainPackets(*app.out);
  }
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].payload, "0 TestPlainCmd 2 \n") << "the name travels as text";
  EXPECT_EQ(packets[1].payload, "2 -7 \n");
  Session unit(3, false);
  EXPECT_EQ(dispatch(*unit.in, packets), 2);
  EXPECT_EQ(PlainCmd::received, (std::vector<int32_t>{-7}));
}

TEST_F(Commands, NothingIsWrittenWithoutACluster)
{
  Session app(0);
  app.process.setConnected(false);
  PlainCmd::Instance()->serialize(1);
  app.out->flushFromCB();
  EXPECT_EQ(app.out->getQueuedCount(), 0u);
  EXPECT_EQ(PlainCmd::Instance()->getCmdTypeId(), -1);
}

TEST_F(Commands, KindsShapeTheirPackets)
{
  Session app(0);
  PlainCmd::Instance()->registerCmd();
  FullCmd::Instance()->registerCmd();
  FilterCmd::Instance()->registerCmd();
  app.out->flushFromCB();
  drainPackets(*app.out); // the announcements

  PlainCmd::Instance()->serialize(1);
  FullCmd::Instance()->serialize(2);
  PlainCmd::Instance()->serialize(3);
  FilterCmd::Instance()->serialize(4);
  app.out->flushFromCB();
  const std::vector<Packet> packets = drainPackets(*app.out);
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[0].type, 0);
  EXPECT_EQ(packets[0].payload.size(), 8u) << "the plain command before is sent first";
  EXPECT_EQ(packets[1].type, ScStreamHeader::FULL);
  EXPECT_EQ(wordAt(packets[1].payload, 4), 2);
  EXPECT_EQ(packets[1].payload.size(), 8u) << "a full command is alone in its packet";
  EXPECT_EQ(packets[2].type, 0);
  EXPECT_EQ(packets[3].type, ScStreamHeader::FULL | ScStreamHeader::FILTER);
  SoMemoryObject* data = reinterpret_cast<SoMemoryObject*>(0x10);
  EXPECT_EQ(FilterCmd::Instance()->filter(data, 8), data);
  EXPECT_EQ(FilterCmd::Instance()->filter(data, 8, 3), data);
}

TEST_F(Commands, DirectCommandNeedsRegistrationAndTakesAPacketOfItsOwn)
{
  Session app(0);
  testing::internal::CaptureStderr();
  DirectCmd::Instance()->serialize(9);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("TestDirectCmd command was not registered - id = -1"), std::string::npos);
  app.out->flushFromCB();
  EXPECT_EQ(app.out->getQueuedCount(), 0u) << "nothing written";

  short key = -1;
  ScCmdType::registerCmd(DirectCmd::Instance(), key);
  PlainCmd::Instance()->registerCmd();
  app.out->flushFromCB();
  drainPackets(*app.out);
  PlainCmd::Instance()->serialize(1);
  DirectCmd::Instance()->serialize(9);
  app.out->flushFromCB();
  const std::vector<Packet> packets = drainPackets(*app.out);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[1].type, ScStreamHeader::DIRECT | ScStreamHeader::FULL);
  EXPECT_EQ(wordAt(packets[1].payload, 0), key);
  EXPECT_EQ(wordAt(packets[1].payload, 4), 9);

  // The receiving thread executes it from its own buffer.
  ScInput direct;
  direct.setBuffer(packets[1].payload.data() + 4, 4);
  ScDirectCmd::setInputBuffer(&direct);
  DirectCmd::received.clear();
  DirectCmd::Instance()->execute();
  EXPECT_EQ(DirectCmd::received, (std::vector<int32_t>{9}));
}

TEST_F(Commands, RegistryGrowsByKeyAndReportsBadKeys)
{
  Session app(0);
  EXPECT_TRUE(ScCmdType::registerCmdFromKey(FullCmd::Instance(), 10));
  EXPECT_EQ(ScCmdType::getNumCmdTypes(), 11);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScCmdType::getCmd(5), nullptr);
  EXPECT_EQ(ScCmdType::getCmd(10), FullCmd::Instance());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "an empty entry is no error";

  testing::internal::CaptureStderr();
  EXPECT_EQ(ScCmdType::getCmd(-1), nullptr);
  EXPECT_EQ(ScCmdType::getCmd(11), nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Requested command key is out of range. -1 [0..10]"), std::string::npos) << log;
  EXPECT_NE(log.find("Requested command key is out of range. 11 [0..10]"), std::string::npos) << log;

  EXPECT_FALSE(ScCmdType::registerCmdFromKey(PlainCmd::Instance(), -3));
  // The application never gives the last key: announced, it would overflow the table's size.
  EXPECT_FALSE(ScCmdType::registerCmdFromKey(PlainCmd::Instance(), ScCmdType::MAX_KEYS));
  EXPECT_EQ(ScCmdType::getNumCmdTypes(), 11);
  EXPECT_EQ(ScCmdType::getCmd(10), FullCmd::Instance());
  // A command announced again under another key moves there, and is deleted once.
  EXPECT_TRUE(ScCmdType::registerCmdFromKey(FullCmd::Instance(), 4));
  EXPECT_EQ(ScCmdType::getCmd(10), nullptr);
  EXPECT_EQ(FullCmd::Instance()->getCmdTypeId(), 4);

  short key = 4;
  ScCmdType::unregisterCmd(FullCmd::Instance(), key);
  EXPECT_EQ(key, -1);
  EXPECT_EQ(ScCmdType::getCmd(4), nullptr);
}

TEST_F(Commands, EmptyRegistryIsReported)
{
  ScCmdType::clean();
  ClustraTestProcess daemon(-1); // registers the two fixed commands
  ScCmdType::clean();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ScCmdType::getCmd(0), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Command type array not initialized."), std::string::npos);
}

TEST_F(Commands, SynchronisationIsRefusedWithoutRankAndOnBadInput)
{
  Session daemon(-1);
  testing::internal::CaptureStderr();
  ScSyncCmd::Instance()->execute();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ScSyncCmd must not be executed on application."),
            std::string::npos);

  Session unit(2);
  std::string bad = std::string("\x03\x00\x00\x00", 4) + "Foo" + std::string("\xF6\xFF\xFF\xFF", 4); // key -10
  char* w = unit.in->getWritePtr(static_cast<unsigned>(bad.size()));
  std::memcpy(w, bad.data(), bad.size());
  unit.in->moveWritePtr(static_cast<int>(bad.size()));
  ScSyncCmd::Instance()->setInput(unit.in.get());
  try
  {
    ScSyncCmd::Instance()->execute();
    FAIL() << "a negative key is a read error";
  }
  catch (const ScException& e)
  {
    EXPECT_EQ(e.getError(), ScException::READING_DATA_ERROR);
  }
}

TEST_F(Commands, UnknownAnnouncedClassIsNotEntered)
{
  std::vector<Packet> packets;
  {
    Session app(0);
    PlainCmd::Instance()->serialize(5);
    app.out->flushFromCB();
    packets = drainPackets(*app.out);
  }
  ScSymTool::removeCmdClass(PLAIN_NAME);
  Session unit(1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(dispatch(*unit.in, packets), 1) << "the announcement runs, the unknown key stops the loop";
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" Unable to find symbol _ZN12TestPlainCmd8InstanceEv"), std::string::npos);
  ScSymTool::addCmdClass(PLAIN_NAME, [] { return static_cast<ScCmd*>(PlainCmd::Instance()); });
}

namespace
{
std::vector<std::string> moduleCalls;
} // namespace

TEST_F(Commands, ModulesAreAnnouncedAndFinishedInReverseOrder)
{
  std::vector<Packet> packets;
  {
    Session app(0);
    ScInitModuleCmd::Instance()->serialize("ModA");
    ScInitModuleCmd::Instance()->serialize("ModB");
    ScInitModuleCmd::Instance()->serialize("ModA");
    EXPECT_EQ(ScInitModuleCmd::getInitModuleSet(), (std::set<std::string>{"ModA", "ModB"}));
    app.out->flushFromCB();
    packets = drainPackets(*app.out);
  }
  ASSERT_EQ(packets.size(), 1u) << "queued with the other commands";
  ScSymTool::addModule("ModA", [] { moduleCalls.push_back("init A"); }, [] { moduleCalls.push_back("finish A"); });
  ScSymTool::addModule("ModB", [] { moduleCalls.push_back("init B"); }, [] { moduleCalls.push_back("finish B"); });
  Session unit(1);
  EXPECT_EQ(dispatch(*unit.in, packets), 3) << "announced twice, sent twice";
  ScInitModuleCmd::finishInitializedModules();
  EXPECT_EQ(moduleCalls,
            (std::vector<std::string>{"init A", "init B", "init A", "finish A", "finish B", "finish A"}));
  EXPECT_TRUE(ScInitModuleCmd::getExecutedModules().empty());
  ScInitModuleCmd::Instance()->serialize("ModC");
  EXPECT_EQ(ScInitModuleCmd::getInitModuleSet().count("ModC"), 0u) << "render units announce nothing";
}

TEST_F(Commands, ReadErrorCarriesCodeSeven)
{
  try
  {
    PlainCmd::Instance()->throwReadError("Clustra Error in f() : cannot retrieve data (x) in database\n");
  }
  catch (const ScException& e)
  {
    EXPECT_EQ(e.getError(), ScException::READING_DATA_ERROR);
    EXPECT_EQ(e.getSystemError(), -1);
    EXPECT_STREQ(e.description(), "Clustra Error in f() : cannot retrieve data (x) in database\n");
  }
}
