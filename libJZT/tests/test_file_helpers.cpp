// Raw file access, completion bits and the buffered reader.
#include <JZTP/readers/SiBitFile.h>
#include <JZTP/readers/SiBufferedFile.h>
#include <JZTP/readers/SiFileManage.h>

#include "JztTestUtils.h"

#include <Quillon/SoInput.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ios>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using qln::jzt::test::ErrorCapture;

namespace
{
// A scratch directory, removed with its files.
class FileHelpers : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char templ[] = "/tmp/jzt_files_XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    m_dir = templ;
  }
  void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

  std::string path(const std::string& name) const { return m_dir + "/" + name; }
  void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) const
  {
    FILE* f = std::fopen(path(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static off_t sizeOf(const std::string& p)
  {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_size : -1;
  }

  std::string m_dir;
};

TEST_F(FileHelpers, ModesSwapsAndWordFormat)
{
  EXPECT_EQ(SiFileManage::getFileMode("r"), O_RDONLY);
  EXPECT_EQ(SiFileManage::getFileMode("r@"), O_RDONLY);
  EXPECT_EQ(SiFileManage::getFileMode("r+b"), O_RDWR | O_LARGEFILE);
  EXPECT_EQ(SiFileManage::getFileMode("w"), O_WRONLY);
  EXPECT_EQ(SiFileManage::getFileMode("w+"), O_RDWR); // never the invalid write-only|read-write
  EXPECT_EQ(SiFileManage::getFileMode("a"), O_APPEND);

  uint16_t shorts[2] = {0x0102, 0x0A0B};
  SiFileManage::swapBytesN(shorts, 2, 2);
  EXPECT_EQ(shorts[0], 0x0201);
  EXPECT_EQ(shorts[1], 0x0B0A);
  uint32_t word = 0x01020304;
  SiFileManage::swapBytesN(&word, 1, 4);
  EXPECT_EQ(word, 0x04030201u);
  uint64_t wide = 0x0102030405060708ULL;
  SiFileManage::swapBytesN(&wide, 1, 8);
  EXPECT_EQ(wide, 0x0102030405060708ULL);
  EXPECT_EQ(SiFileManage::getMachineWordFormat(), 1); // x86-64
}

TEST_F(FileHelpers, OpenCreatesReadsWritesAndHandlesUtf8Names)
{
  const std::string name = path("donn\xC3\xA9" "es_\xE2\x82\xAC.raw"); // "données_€.raw" in UTF-8
  void* fd = SiFileManage::openFile(name.c_str(), "r+b");
  ASSERT_NE(fd, nullptr);
  const char text[] = "tile bytes";
  EXPECT_EQ(SiFileManage::writeFile(fd, text, 10), 10);
  EXPECT_EQ(SiFileManage::getFileSize(fd), 10);
  EXPECT_TRUE(SiFileManage::truncateFile(fd, 4));
  EXPECT_EQ(SiFileManage::seekFile(fd, 0, SEEK_SET), 0);
  char back[8] = {};
  EXPECT_EQ(SiFileManage::readFile(fd, back, 8), 4);
  EXPECT_EQ(std::string(back), "tile");
  SiFileManage::closeFile(fd);
  EXPECT_EQ(sizeOf(name), 4); // the very UTF-8 name on disk

  void* readOnly = SiFileManage::openFile(name.c_str(), "r");
  ASSERT_NE(readOnly, nullptr);
  SiFileManage::closeFile(readOnly);
  EXPECT_TRUE(SiFileManage::removeFile(name.c_str()));
  EXPECT_EQ(SiFileManage::getFileSize(nullptr), 0);
}

TEST_F(FileHelpers, ReadOnlyOpenSearchesInputDirectoriesForBareNamesOnly)
{
  ::mkdir(path("sub").c_str(), 0777);
  writeBytes("sub/only_here.bin", {1, 2, 3});
  writeBytes("bare.bin", {4});
  SoInput::addDirectoryFirst(m_dir.c_str());

  void* bare = SiFileManage::openFile("bare.bin", "r");
  EXPECT_NE(bare, nullptr);
  SiFileManage::closeFile(bare);

  ErrorCapture errors;
  // A name given with a folder is that path, not a path under an input directory.
  EXPECT_EQ(SiFileManage::openFile("sub/only_here.bin", "r"), nullptr);
  EXPECT_FALSE(errors.posts.empty());
  SiFileManage::setVerbose(false);
  errors.posts.clear();
  EXPECT_EQ(SiFileManage::openFile("missing.bin", "r"), nullptr);
  EXPECT_TRUE(errors.posts.empty());
  SiFileManage::setVerbose(true);
  SoInput::clearDirectories();
}

TEST_F(FileHelpers, CopyWritesOverTheStartOfTheDestination)
{
  writeBytes("from.bin", {1, 2, 3});
  writeBytes("to.bin", {9, 9, 9, 9, 9});
  SiFileManage::copyFile(path("from.bin").c_str(), path("to.bin").c_str());
  FILE* f = std::fopen(path("to.bin").c_str(), "rb");
  unsigned char bytes[5] = {};
  ASSERT_EQ(std::fread(bytes, 1, 5, f), 5u);
  std::fclose(f);
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 5), (std::vector<unsigned char>{1, 2, 3, 9, 9}));
}

TEST_F(FileHelpers, CompletionBitsPerTimeStep)
{
  const std::string name = path("done.bits");
  SiBitFile bits(name.c_str(), "r+b");
  ASSERT_TRUE(bits.isOpen());
  bits.setNumBitsPerTimeStep(1000); // regions 1024 bytes apart, 125 bytes used
  EXPECT_EQ(sizeOf(name), 125);
  bits.setCurrentTimeStep(2);
  EXPECT_EQ(bits.getTimeStepOffset(), 2048);
  EXPECT_EQ(sizeOf(name), 2048 + 125);

  bits.writeBit(9, true);
  EXPECT_TRUE(bits.readBit(9));
  EXPECT_FALSE(bits.readBit(8));
  {
    FILE* f = std::fopen(name.c_str(), "rb");
    std::fseek(f, 2048 + 1, SEEK_SET);
    EXPECT_EQ(std::fgetc(f), 0x02); // bit 1 of byte 1, from the least significant bit
    std::fclose(f);
  }
  std::vector<bool> all;
  EXPECT_FALSE(bits.get(all));
  EXPECT_EQ(all.size(), 1000u);
  EXPECT_TRUE(all[9]);
  bits.reset(true);
  EXPECT_TRUE(bits.get(all));
  bits.writeBit(999, false);
  EXPECT_FALSE(bits.get(all));

  bits.setCurrentTimeStep(0); // an existing region is left as it is
  EXPECT_FALSE(bits.readBit(9));
}

TEST_F(FileHelpers, BufferedReadsRefillAtTheCurrentPosition)
{
  std::vector<unsigned char> content((1 << 20) + 5000);
  for (size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<unsigned char>(i * 13 + (i >> 8));
  writeBytes("big.bin", content);
  void* fd = SiFileManage::openFile(path("big.bin").c_str(), "r");
  ASSERT_NE(fd, nullptr);
  {
    SiBufferedFile file(fd, 1);
    std::vector<unsigned char> whole(1 << 20);
    EXPECT_EQ(file.readBytes(whole.data(), whole.size()), whole.size());
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), content.begin()));
  }
  {
    SiBufferedFile file(fd, 1);
    file.seekFile((1 << 20) - 25, SEEK_SET);
    unsigned char ten[10];
    for (int step = 0; step < 6; ++step) // crosses the end of the first buffer
    {
      const size_t at = static_cast<size_t>(file.tell());
      EXPECT_EQ(file.readBytes(ten, 10), 10u);
      EXPECT_TRUE(std::equal(ten, ten + 10, content.begin() + static_cast<std::ptrdiff_t>(at))) << at;
    }
    file.seekFile(static_cast<int64_t>(content.size()) - 4, SEEK_SET);
    EXPECT_THROW(file.readBytes(ten, 10), std::ios_base::failure);
  }
  {
    SiBufferedFile direct(fd, 0);
    unsigned char three[3];
    EXPECT_EQ(direct.readBytes(three, 3), 3u);
    EXPECT_EQ(three[2], content[2]);
  }
  SiFileManage::closeFile(fd);
}
} // namespace
