// Encodings of the command stream writer and reader, alone and through the command layer.
#include "ClustraTestProcess.h"
#include "StreamTestUtils.h"

#include <Clustra/ScCmd.h>

#include <Quillon/SoPath.h>
#include <Quillon/SoRef.h>
#include <Quillon/nodes/SoCube.h>
#include <Quillon/nodes/SoGroup.h>
#include <Quillon/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace clustra_test;

namespace
{
// A command used only for its typed writes and reads.
class CodecCmd : public ScCmd
{
public:
  const char* getCmdName() const override { return "CodecCmd"; }
};

// One value kind: written through the command layer, read back and compared.
struct Kind
{
  const char* name;
  bool ascii; // has an agreed text form
  std::function<void(ScCmd&)> write;
  std::function<bool(ScCmd&)> readAndCheck;
};

template <typename T>
Kind kind(const char* name, T value, bool ascii = true)
{
  return {name, ascii, [value](ScCmd& c) { c.write(value); },
          [value](ScCmd& c) {
            T got{};
            return c.read(got) && got == value;
          }};
}

std::vector<Kind> allKinds()
{
  return {
      kind<char>("char", 'q'),
      kind<bool>("bool true", true),
      kind<bool>("bool false", false),
      kind<int32_t>("int32", -123456789),
      kind<int32_t>("int32 min", std::numeric_limits<int32_t>::min()),
      kind<uint32_t>("uint32", 0xDEADBEEFu),
      kind<uint32_t>("uint32 zero", 0u),
      kind<int64_t>("int64", -1234567890123456789LL),
      kind<int64_t>("int64 zero", 0),
      kind<uint64_t>("uint64", 0xFEDCBA9876543210ULL),
      kind<short>("short", static_cast<short>(-1)),
      kind<short>("short max", std::numeric_limits<short>::max()),
      kind<unsigned short>("ushort", static_cast<unsigned short>(65535)),
      kind<float>("float", 3.14159274f),
      kind<float>("float tiny", -1.17549435e-38f),
      kind<double>("double", 2.718281828459045),
      kind<double>("double large", -1.7976931348623157e308),
      kind<SbString>("SbString", SbString("a \"quoted\" word and\ttab")),
      kind<SbString>("SbString empty", SbString("")),
      kind<SbName>("SbName", SbName("Net_Name-7")),
      kind<SbVec2s>("SbVec2s", SbVec2s(-3, 400)),
      kind<SbVec2f>("SbVec2f", SbVec2f(0.5f, -2.25f)),
      kind<SbVec3f>("SbVec3f", SbVec3f(1.f, 2.f, 3.f)),
      kind<SbVec4f>("SbVec4f", SbVec4f(1.5f, -0.f, 1e-3f, 7.f)),
      {"const char*", true, [](ScCmd& c) { c.write("single_word"); },
       [](ScCmd& c) {
         SbString s;
         return c.read(s) && s == "single_word";
       }},
      {"clustra_ptr", true, [](ScCmd& c) { c.write(reinterpret_cast<clustra_ptr>(uintptr_t(0x7ffd12345678))); },
       [](ScCmd& c) {
         clustra_ptr p = nullptr;
         return c.read(p) && p == reinterpret_cast<clustra_ptr>(uintptr_t(0x7ffd12345678));
       }},
      {"binary array of shorts", false,
       [](ScCmd& c) {
         short a[3] = {-1, 2, 32767};
         c.writeBinaryArray(a, 3);
       },
       [](ScCmd& c) {
         short a[3] = {};
         return c.getInput()->readBinaryArray(a, 3) && a[0] == -1 && a[1] == 2 && a[2] == 32767;
       }},
      {"binary array of doubles", false,
       [](ScCmd& c) {
         double a[2] = {1.25, -8.5};
         c.writeBinaryArray(a, 2);
       },
       [](ScCmd& c) {
         double a[2] = {};
         return c.getInput()->readBinaryArray(a, 2) && a[0] == 1.25 && a[1] == -8.5;
       }},
  };
}

class StreamCodec : public ::testing::TestWithParam<bool>
{
protected:
  StreamCodec() : process(0) { process.setBinary(GetParam()); }
  ClustraTestProcess process;
};
} // namespace

// Every kind written after every other, then read back in order: a fault in one encoding
// shifts all later values.
TEST_P(StreamCodec, EveryKindRoundTripsThroughPlainStreams)
{
  const bool binary = GetParam();
  const std::vector<Kind> kinds = allKinds();
  ScOutput out;
  CodecCmd cmd;
  cmd.setOutput(&out);
  for (const Kind& k : kinds)
  {
    if (binary || k.ascii)
      k.write(cmd);
  }
  const std::string bytes = bytesOf(out);
  ScInput in;
  in.setBuffer(bytes.data(), bytes.size());
  cmd.setInput(&in);
  for (const Kind& k : kinds)
  {
    if (binary || k.ascii)
    {
      EXPECT_TRUE(k.readAndCheck(cmd)) << k.name;
    }
  }
}

// Paths travel as the head's network name and child indices; the receiver rebuilds them on its
// own nodes of those names.
TEST_P(StreamCodec, PathsRoundTripByNetworkNameAndIndices)
{
  SoRef<SoSeparator> root = new SoSeparator;
  auto* group = new SoGroup;
  auto* cube = new SoCube;
  root->addChild(new SoCube);
  root->addChild(group);
  group->addChild(new SoGroup);
  group->addChild(new SoGroup);
  group->addChild(cube);
  root->setNetName("SoSeparator_7");

  SoRef<SoPath> sent = new SoPath(root.ptr());
  sent->append(1);
  sent->append(2);
  ASSERT_EQ(sent->getTail(), cube);

  ScOutput out;
  CodecCmd cmd;
  cmd.setOutput(&out);
  cmd.write(static_cast<SoFullPath*>(sent.ptr()));
  cmd.write(static_cast<SoFullPath*>(nullptr));
  cmd.write(static_cast<int32_t>(-42));
  const std::string bytes = bytesOf(out);

  ScInput in;
  in.setBuffer(bytes.data(), bytes.size());
  cmd.setInput(&in);
  SoRef<SoPath> received = new SoPath;
  SoFullPath* path = static_cast<SoFullPath*>(received.ptr());
  ASSERT_TRUE(cmd.read(path));
  EXPECT_TRUE(*received == *sent);
  SoRef<SoPath> empty = new SoPath;
  SoFullPath* emptyPath = static_cast<SoFullPath*>(empty.ptr());
  ASSERT_TRUE(cmd.read(emptyPath));
  EXPECT_EQ(empty->getLength(), 0);
  int32_t after = 0;
  ASSERT_TRUE(cmd.read(after));
  EXPECT_EQ(after, -42) << "the path's encoding ends where the next value starts";
  root->setNetName("");
}

TEST_P(StreamCodec, PathsNamingUnknownNodesOrChildrenAreRefused)
{
  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(new SoCube);
  root->setNetName("SoSeparator_8");
  const struct
  {
    const char* name;
    std::function<void(CodecCmd&)> write;
  } cases[] = {
      {"negative length", [](CodecCmd& c) { c.write(static_cast<int32_t>(-3)); }},
      {"unknown head",
       [](CodecCmd& c) {
         c.write(static_cast<int32_t>(1));
         c.write(SbName("SoSeparator_9"));
       }},
      {"child out of range",
       [](CodecCmd& c) {
         c.write(static_cast<int32_t>(2));
         c.write(SbName("SoSeparator_8"));
         c.write(static_cast<int32_t>(1));
       }},
      {"child of a leaf",
       [](CodecCmd& c) {
         c.write(static_cast<int32_t>(3));
         c.write(SbName("SoSeparator_8"));
         c.write(static_cast<int32_t>(0));
         c.write(static_cast<int32_t>(0));
       }},
      {"indices missing",
       [](CodecCmd& c) {
         c.write(static_cast<int32_t>(1000000));
         c.write(SbName("SoSeparator_8"));
       }},
  };
  for (const auto& c : cases)
  {
    ScOutput out;
    CodecCmd cmd;
    cmd.setOutput(&out);
    c.write(cmd);
    const std::string bytes = bytesOf(out);
    ScInput in;
    in.setBuffer(bytes.data(), bytes.size());
    cmd.setInput(&in);
    SoRef<SoPath> received = new SoPath;
    SoFullPath* path = static_cast<SoFullPath*>(received.ptr());
    EXPECT_FALSE(cmd.read(path)) << c.name;
  }
  root->setNetName("");
}

TEST_P(StreamCodec, EveryKindRoundTripsThroughPacketsAndRing)
{
  const bool binary = GetParam();
  ScopedPreference packet("CLUSTRA_STREAM_SIZE", "64");
  ScopedPreference ring("CLUSTRA_STREAM_BUFFER_SIZE", "4096");
  ScopedPreference timer("CLUSTRA_FLUSH_TIMEOUT", "-1");
  const std::vector<Kind> kinds = allKinds();
  ScOutputBuffer out;
  ScInputBuffer in;
  CodecCmd cmd;
  cmd.setOutput(&out);
  cmd.setInput(&in);
  for (const Kind& k : kinds)
  {
    if (binary || k.ascii)
      k.write(cmd);
  }
  out.flushFromCB();
  const std::vector<Packet> packets = drainPackets(out);
  EXPECT_GT(packets.size(), 3u) << "small packets: the values are spread over several";
  feed(in, packets);
  in.setEndOfStream();
  for (const Kind& k : kinds)
  {
    if (binary || k.ascii)
    {
      EXPECT_TRUE(k.readAndCheck(cmd)) << k.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, StreamCodec, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Ascii"; });

struct LayoutCase
{
  const char* name;
  bool binary;
  std::function<void(ScCmd&)> write;
  std::string expected;
};

class CommandLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(CommandLayout, WritesTheAgreedBytes)
{
  const LayoutCase& c = GetParam();
  ClustraTestProcess process(0);
  process.setBinary(c.binary);
  ScOutput out;
  CodecCmd cmd;
  cmd.setOutput(&out);
  c.write(cmd);
  if (c.binary)
    EXPECT_EQ(hex(bytesOf(out)), c.expected);
  else
    EXPECT_EQ(bytesOf(out), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CommandLayout,
    ::testing::Values(
        LayoutCase{"ShortMinusOneBinary", true, [](ScCmd& c) { c.write(short(-1)); }, "FF FF FF FF"},
        LayoutCase{"ShortMinusTwoBinary", true, [](ScCmd& c) { c.write(short(-2)); }, "FE FF FF FF"},
        LayoutCase{"UShortMaxBinary", true, [](ScCmd& c) { c.write((unsigned short)65535); }, "FF FF 00 00"},
        LayoutCase{"BoolBinary", true, [](ScCmd& c) { c.write(true); }, "01 00 00 00"},
        LayoutCase{"TextBinary", true, [](ScCmd& c) { c.write("abc"); }, "03 00 00 00 61 62 63"},
        LayoutCase{"EmptyTextBinary", true, [](ScCmd& c) { c.write(""); }, "00 00 00 00"},
        LayoutCase{"StringBinaryHasNoQuotes", true, [](ScCmd& c) { c.write(SbString("abc")); }, "03 00 00 00 61 62 63"},
        LayoutCase{"Vec3fBinary", true, [](ScCmd& c) { c.write(SbVec3f(1, 2, 3)); },
                   "00 00 80 3F 00 00 00 40 00 00 40 40"},
        LayoutCase{"ShortArrayBinary", true,
                   [](ScCmd& c) {
                     short a[2] = {1, -1};
                     c.writeBinaryArray(a, 2);
                   },
                   "01 00 FF FF"},
        LayoutCase{"IntThenChar", false,
                   [](ScCmd& c) {
                     c.write(int32_t(5));
                     c.write('x');
                   },
                   "5 x "},
        LayoutCase{"BlankAndNewlineChars", false,
                   [](ScCmd& c) {
                     c.write(' ');
                     c.write('\n');
                   },
                   " \n"},
        LayoutCase{"ShortMinusOneAscii", false, [](ScCmd& c) { c.write(short(-1)); }, "-1 "},
        LayoutCase{"Vec3fAscii", false, [](ScCmd& c) { c.write(SbVec3f(1, 2, 3)); }, "1  2  3  "},
        LayoutCase{"TrimmedText", false, [](ScCmd& c) { c.write("  ab  "); }, " ab "},
        LayoutCase{"AllBlankText", false, [](ScCmd& c) { c.write("   "); }, " "},
        LayoutCase{"UnsignedAscii", false,
                   [](ScCmd& c) {
                     c.write(uint32_t(255));
                     c.write(uint32_t(0));
                   },
                   "0xff 0 "},
        LayoutCase{"LongAscii", false,
                   [](ScCmd& c) {
                     c.write(int64_t(0));
                     c.write(int64_t(-1));
                   },
                   "0x0 0xffffffffffffffff "},
        LayoutCase{"NaNAsZero", false, [](ScCmd& c) { c.write(std::nanf("")); }, "0 "},
        LayoutCase{"QuotedString", false, [](ScCmd& c) { c.write(SbString("say \"hi\"\nnow")); },
                   "\"say \\\"hi\\\" \nnow\" "}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(StreamWriter, UnsignedCharAndResetInAscii)
{
  ClustraTestProcess process(0);
  process.setBinary(false);
  ScOutput out;
  out.write(static_cast<unsigned char>('A'));
  out.reset();
  EXPECT_EQ(bytesOf(out), "0x41 ");
}

TEST(StreamWriter, PointerIsItsEightBytesInBinary)
{
  ClustraTestProcess process(0);
  ScOutput out;
  void* p = reinterpret_cast<void*>(uintptr_t(0x0102030405060708));
  out.write(p);
  EXPECT_EQ(hex(bytesOf(out)), "08 07 06 05 04 03 02 01");
}

TEST(StreamWriter, FilesAreRefused)
{
  ClustraTestProcess process(0);
  ScOutput out;
  ScInput in;
  testing::internal::CaptureStderr();
  out.setFilePointer(stdout);
  in.setFilePointer(stdin);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ScOutput cannot be used to write in files."), std::string::npos);
  EXPECT_NE(err.find("ScInput cannot be used to read in files."), std::string::npos);
}

// Reader edge cases on plain buffers.
class PlainReader : public ::testing::Test
{
protected:
  void load(const std::string& bytes, bool binary)
  {
    m_bytes = bytes;
    in.setBuffer(m_bytes.data(), m_bytes.size());
    in.setBinary(binary);
  }
  ClustraTestProcess process{0};
  ScInput in;
  std::string m_bytes;
};

TEST_F(PlainReader, BinaryShortsAreSignAndZeroExtendedWords)
{
  load(std::string("\xFE\xFF\xFF\xFF\xFE\xFF\xFF\xFF", 8), true);
  short s = 0;
  unsigned short u = 0;
  ASSERT_TRUE(in.read(s));
  ASSERT_TRUE(in.read(u));
  EXPECT_EQ(s, -2);
  EXPECT_EQ(u, 65534);
}

TEST_F(PlainReader, BinaryStringsOfEmptyAndLongLength)
{
  std::string bytes(4, '\0');
  const int32_t n = 2000;
  bytes.append(reinterpret_cast<const char*>(&n), 4);
  bytes.append(2000, 'z');
  load(bytes, true);
  SbString s("x");
  ASSERT_TRUE(in.read(s));
  EXPECT_EQ(s.getLength(), 0);
  EXPECT_EQ(in.getCurBuf(), in.getBuf() + 4);
  ASSERT_TRUE(in.read(s));
  EXPECT_EQ(s, SbString(std::string(2000, 'z')));
}

// Short and hostile binary input: every read fails cleanly, nothing is read past the data.
TEST_F(PlainReader, BinaryReadsAreCheckedAgainstTheData)
{
  const int32_t huge = 0x7FFFFFF0;
  std::string bytes(reinterpret_cast<const char*>(&huge), 4);
  bytes += "abc";
  load(bytes, true);
  SbString s("kept");
  EXPECT_FALSE(in.read(s)) << "a length beyond the data";
  EXPECT_EQ(s, "kept");

  load(std::string("\x01\x02\x03", 3), true);
  int i = 7;
  double d = 1.5;
  EXPECT_FALSE(in.read(i));
  EXPECT_FALSE(in.read(d));
  EXPECT_EQ(i, 7);
  EXPECT_EQ(d, 1.5);
  int a[2] = {};
  EXPECT_FALSE(in.readBinaryArray(a, 2));

  const int32_t negative = -2;
  load(std::string(reinterpret_cast<const char*>(&negative), 4) + "zz", true);
  EXPECT_FALSE(in.read(s)) << "a plain buffer takes no text in parts";
}

TEST_F(PlainReader, AsciiUnquotedStringStopsAtBrace)
{
  load("abc}def", false);
  SbString s;
  ASSERT_TRUE(in.read(s));
  EXPECT_EQ(s, "abc");
  char c = 0;
  ASSERT_TRUE(in.read(c));
  EXPECT_EQ(c, '}');
}

TEST_F(PlainReader, AsciiQuotedStringBackslashRules)
{
  load("\"a\\\" b\" \"end\\\"\n \"c\\d\"", false);
  SbString s;
  ASSERT_TRUE(in.read(s));
  EXPECT_EQ(s, "a\" b");
  ASSERT_TRUE(in.read(s));
  EXPECT_EQ(s, "end\\") << "a backslash-quote at a line end closes the string";
  ASSERT_TRUE(in.read(s));
  EXPECT_EQ(s, "c\\d");
}

TEST_F(PlainReader, AsciiLongUnquotedStringIsReadWhole)
{
  load(std::string(600, 'k') + " next", false);
  SbString s;
  ASSERT_TRUE(in.read(s));
  EXPECT_EQ(s.getLength(), 600);
}

TEST_F(PlainReader, AsciiIdentifierNamesAreCutAt255)
{
  load(std::string(300, 'n') + " after", false);
  SbName name;
  ASSERT_TRUE(in.read(name, TRUE));
  EXPECT_EQ(std::string(name.getString()), std::string(255, 'n'));
  SbString next;
  ASSERT_TRUE(in.read(next));
  EXPECT_EQ(next, "after");
}

TEST_F(PlainReader, AsciiIdentifierCannotStartWithADigit)
{
  load("7abc", false);
  SbName name;
  EXPECT_FALSE(in.read(name, TRUE));
  int i = 0;
  ASSERT_TRUE(in.readInteger(i));
  EXPECT_EQ(i, 7);
}

TEST_F(PlainReader, AsciiStreamHasNoHeaderLine)
{
  load("# a comment, not a header\n  12 # another\n 13", false);
  testing::internal::CaptureStderr();
  int a = 0, b = 0;
  EXPECT_TRUE(in.read(a));
  EXPECT_TRUE(in.read(b));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 13);
}

TEST_F(PlainReader, AsciiHexToken)
{
  load("0x1F", false);
  unsigned int v = 0;
  ASSERT_TRUE(in.readHex(v));
  EXPECT_EQ(v, 31u);
}

struct NumberCase
{
  const char* text;
  bool ok;
  long value;
  const char* rest; // what is read next as a string
};

class AsciiIntegers : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(AsciiIntegers, ParseLikeTheStream)
{
  const NumberCase& c = GetParam();
  ClustraTestProcess process(0);
  ScInput in;
  const std::string text = c.text;
  in.setBuffer(text.data(), text.size());
  in.setBinary(false);
  int v = -99;
  EXPECT_EQ(static_cast<bool>(in.read(v)), c.ok);
  if (c.ok)
    EXPECT_EQ(v, c.value);
  else
    EXPECT_EQ(v, -99);
  SbString rest;
  in.read(rest);
  EXPECT_EQ(rest, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Texts, AsciiIntegers,
                         ::testing::Values(NumberCase{"0x1f z", true, 31, "z"}, NumberCase{"017 z", true, 15, "z"},
                                           NumberCase{"-12 z", true, -12, "z"}, NumberCase{"+5 z", true, 5, "z"},
                                           NumberCase{"0 z", true, 0, "z"}, NumberCase{"08", false, 0, "08"},
                                           NumberCase{"-x", false, 0, "-x"}, NumberCase{"12]z", true, 12, "z"}));

TEST(AsciiNumbers, HexUnsignedPutsTheEndBack)
{
  ClustraTestProcess process(0);
  ScInput in;
  const std::string text = "0x1f]";
  in.setBuffer(text.data(), text.size());
  in.setBinary(false);
  unsigned int v = 0;
  ASSERT_TRUE(in.read(v));
  EXPECT_EQ(v, 31u);
  char c = 0;
  ASSERT_TRUE(in.read(c));
  EXPECT_EQ(c, ']');
}

struct RealCase
{
  const char* text;
  bool ok;
  double value;
};

class AsciiReals : public ::testing::TestWithParam<RealCase>
{
};

TEST_P(AsciiReals, ParseLikeTheStream)
{
  const RealCase& c = GetParam();
  ClustraTestProcess process(0);
  ScInput in;
  const std::string text = c.text;
  in.setBuffer(text.data(), text.size());
  in.setBinary(false);
  double v = -99;
  EXPECT_EQ(static_cast<bool>(in.read(v)), c.ok);
  EXPECT_EQ(v, c.ok ? c.value : -99);
}

INSTANTIATE_TEST_SUITE_P(Texts, AsciiReals,
                         ::testing::Values(RealCase{"-1.5e3 ", true, -1500}, RealCase{".5 ", true, 0.5},
                                           RealCase{"1e ", false, 0}, RealCase{"- ", false, 0},
                                           RealCase{"1234567890123456789012345678901234567890.5 ", false, 0}));
