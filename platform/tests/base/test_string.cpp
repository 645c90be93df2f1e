// SbString, SbName, SbStringList: the behaviour callers rely on.
#include <Quillon/SbName.h>
#include <Quillon/SbString.h>
#include <Quillon/SbStringList.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(SbStringTest, SprintfFormatsWithoutLengthLimit)
{
  SbString s;
  EXPECT_EQ(s.sprintf("%s-%04d-%.1f", "ab", 7, 2.25), 11);
  EXPECT_EQ(s, "ab-0007-2.2");
  const std::string big(5000, 'y');
  s.sprintf("<%s>", big.c_str());
  EXPECT_EQ(s.getLength(), 5002);
  EXPECT_EQ(s.toStdString(), "<" + big + ">");
}

TEST(SbStringTest, CaseConversionLeavesNonLettersAlone)
{
  const SbString s("Gl_3d-Renderer");
  EXPECT_EQ(s.upper(), "GL_3D-RENDERER");
  EXPECT_EQ(s.lower(), "gl_3d-renderer");
  EXPECT_EQ(s, "Gl_3d-Renderer"); // unchanged
}

TEST(SbStringTest, SetNumTable)
{
  SbString s;
  EXPECT_EQ(s.setNum(-42), "-42");
  EXPECT_EQ(s.setNum(255, 16), "ff");
  EXPECT_EQ(s.setNum(0xDEADBEEFull, 16), "deadbeef");
  EXPECT_EQ(s.setNum(static_cast<long long>(-9000000000LL)), "-9000000000");
  EXPECT_EQ(s.setNum(18446744073709551615ull), "18446744073709551615");
  EXPECT_EQ(s.setNum(65504.0f), "65504");
  EXPECT_EQ(s.setNum(0.1), "0.1");
  EXPECT_EQ(s.setNum(0.1f), "0.1");
  EXPECT_EQ(s.setNum(-2.5), "-2.5");
  // Floating point text reads back to the same value.
  const double v = 1.0 / 3.0;
  EXPECT_EQ(s.setNum(v).toDouble(), v);
}

TEST(SbStringTest, NumberParsingReportsSuccess)
{
  struct Case
  {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
    {"3.5", true, 3.5}, {"  -2e3 ", true, -2000.0}, {"+1", true, 1.0}, {"", false, 0.0},
    {"1,5", false, 0.0}, {"abc", false, 0.0},        {"4x", false, 0.0},
  };
  for (const Case& c : cases)
  {
    bool ok = !c.ok;
    const double v = SbString(c.text).toDouble_l(&ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  bool ok = false;
  EXPECT_EQ(SbString("ff").toULong(&ok), 0ul);
  EXPECT_FALSE(ok);
  EXPECT_EQ(SbString("0x1F").toULong(&ok), 31ul);
  EXPECT_TRUE(ok);
}

TEST(SbStringTest, ToStringLUsesPointWhateverTheLocale)
{
  EXPECT_EQ(SbString::toString_l(2.0 / 1000.0, "%.3f"), "0.002");
  EXPECT_EQ(SbString::toString_l(12.5f, "%.0f"), "12"); // round half to even
  EXPECT_EQ(SbString::toString_l(7), "7");
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(SbString::toString_l(1.5, "%.2f"), "1.50");
  std::setlocale(LC_NUMERIC, "C");
}

TEST(SbStringTest, SearchAndEdit)
{
  SbString s("a.b.c");
  EXPECT_EQ(s.find("."), 1);
  EXPECT_EQ(s.find(".", 2), 3);
  EXPECT_EQ(s.find("x"), -1);
  EXPECT_EQ(s.rfind("."), 3);
  EXPECT_TRUE(s.contains("b.c"));
  EXPECT_EQ(s.getSubString(2), "b.c");
  EXPECT_EQ(s.getSubString(1, 3), ".b.");
  EXPECT_EQ(s.getSubString(4, 99), "c");
  EXPECT_EQ(s.replace(".", ".."), 2); // replacement containing the pattern does not loop
  EXPECT_EQ(s, "a..b..c");
  EXPECT_EQ(SbString("  \t x y \n").trim(), "x y");
  EXPECT_TRUE(SbString::isSpace('\t'));
  EXPECT_FALSE(SbString::isSpace('x'));
}

TEST(SbStringTest, WideConversionRoundTripsUtf8)
{
  const SbString s("caf\xC3\xA9 \xE2\x82\xAC"); // "café €"
  const std::wstring w = s.toStdWString();
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[3], L'\u00E9');
  EXPECT_EQ(w[5], L'\u20AC');
  EXPECT_EQ(SbString(w), s);
  EXPECT_TRUE(s.isUnicode());
  EXPECT_FALSE(SbString("plain").isUnicode());
}

TEST(SbStringTest, OperatorsAndConversions)
{
  const std::string std("std");
  SbString s = SbString("a") + "b" + std::string("c");
  s += 'd';
  s += SbString(std);
  EXPECT_EQ(s, "abcdstd");
  EXPECT_STREQ(static_cast<const char*>(s), "abcdstd");
  EXPECT_EQ(s.toStdString(), "abcdstd");
  EXPECT_TRUE(SbString("abc") < SbString("abd"));
  EXPECT_EQ(SbString(static_cast<const char*>(nullptr)), "");
}

TEST(SbNameTest, EqualTextsShareOneString)
{
  const std::string text = "SharedName";
  const SbName a("SharedName");
  const SbName b(text);
  EXPECT_EQ(a.getString(), b.getString());
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "SharedName");
  EXPECT_FALSE(a == SbName("Other"));
  EXPECT_TRUE(SbName().isEmpty());
  EXPECT_TRUE(SbName::isIdentStartChar('_'));
  EXPECT_FALSE(SbName::isIdentStartChar('1'));
  EXPECT_TRUE(SbName::isIdentChar('1'));
}

TEST(SbStringListTest, SplitKeepsEmptyPieces)
{
  EXPECT_EQ(SbStringList::split("GL_A GL_B", " "), (std::vector<SbString>{"GL_A", "GL_B"}));
  EXPECT_EQ(SbStringList::split("a  b ", " "), (std::vector<SbString>{"a", "", "b", ""}));
  EXPECT_TRUE(SbStringList::split("", " ").empty());
}
