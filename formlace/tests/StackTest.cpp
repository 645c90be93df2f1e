// Image stacks from list files and patterns, the stack writer and the open-file limit.

#include "FormlaceTestSupport.h"

#include <formlace/FileStackView.h>
#include <formlace/Formlace.h>
#include <formlace/StackReader.h>
#include <formlace/StackWriter.h>

#include <datalace/ImageViewFactory.h>
#include <datalace/MultiImageViewFactory.h>
#include <datalace/ViewOriginExtension.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace formlace_test;

namespace
{

std::vector<uint8_t> samplesOf(const std::shared_ptr<datalace::ImageView>& image)
{
    std::vector<uint8_t> samples(datalace::RegionXu64::createFullRegion(image->shape()).elementCount());
    image->readRegion(datalace::RegionXu64::createFullRegion(image->shape()), samples.data());
    return samples;
}

// The first sample of each frame of a (w, h, n) stack.
std::vector<uint8_t> frameSeeds(const std::shared_ptr<datalace::ImageView>& stack)
{
    const auto samples = samplesOf(stack);
    const size_t frameSize = stack->shape()[0] * stack->shape()[1];
    std::vector<uint8_t> seeds;
    for (size_t i = 0; i < stack->shape()[2]; ++i)
        seeds.push_back(samples[i * frameSize]);
    return seeds;
}

size_t openDescriptorCount()
{
    size_t count = 0;
    for (boost::filesystem::directory_iterator it("/proc/self/fd"), end; it != end; ++it)
        ++count;
    return count;
}

} // namespace

TEST(StackReader, ListFileGivesOneFramePerLineResolvedAgainstItsFolder)
{
    ScratchFolder folder;
    ScratchFolder other;
    writeRaw(folder.file("a.traw"), 4, 3, 10);
    writeRaw(other.file("b.traw"), 4, 3, 20);
    {
        std::ofstream list(folder.file("frames.lst"));
        list << "a.traw\n\n" << other.file("b.traw") << "\na.traw";
    }
    auto stack = formlace::StackReader::openImageFromListFile(folder.file("frames.lst"));
    ASSERT_TRUE(stack);
    EXPECT_EQ(datalace::VectorXu64({4, 3, 3}), stack->shape());
    EXPECT_EQ(std::vector<uint8_t>({10, 20, 10}), frameSeeds(stack));
    auto frames = formlace::StackReader::_openListFile(folder.file("frames.lst"));
    EXPECT_EQ("FileStackView", frames->viewOrigin()->displayName());
    EXPECT_EQ(datalace::ViewDataOrigin::DRIVE, frames->viewOrigin()->dataOrigin());
    EXPECT_EQ(3u, frames->viewOrigin()->parentCount());

    auto inMemory = formlace::StackReader::readImageFromListFile(folder.file("frames.lst"), datalace::ImageDimension::SLICE);
    EXPECT_TRUE(inMemory->support(datalace::ImageCapability::MEMORY_ACCESS));
    EXPECT_EQ(samplesOf(stack), samplesOf(inMemory));
}

TEST(StackReader, ListFileErrors)
{
    ScratchFolder folder;
    writeRaw(folder.file("a.traw"), 2, 2, 0);
    std::ofstream(folder.file("crlf.lst")) << "a.traw\r\n";
    std::ofstream(folder.file("empty.lst")) << "\n\n";
    std::ofstream(folder.file("locked.lst")) << "a.traw\n";
    ::chmod(folder.file("locked.lst").c_str(), 0);
    EXPECT_EQ("list file \"" + folder.file("none.lst") + "\" does not exist",
              errorOf([&] { formlace::StackReader::openImageFromListFile(folder.file("none.lst")); }));
    EXPECT_EQ("frame file \"" + folder.file("a.traw\r") + "\" does not exist",
              errorOf([&] { formlace::StackReader::openImageFromListFile(folder.file("crlf.lst")); }));
    // A line naming no path the system can look up (too long here) names no frame.
    const std::string longName(5000, 'Z');
    std::ofstream(folder.file("long.lst")) << longName << "\n";
    EXPECT_EQ("frame file \"" + folder.file(longName) + "\" does not exist",
              errorOf([&] { formlace::StackReader::openImageFromListFile(folder.file("long.lst")); }));
    EXPECT_EQ("list file \"" + folder.file(longName) + "\" does not exist",
              errorOf([&] { formlace::StackReader::openImageFromListFile(folder.file(longName)); }));
    EXPECT_EQ(nullptr, formlace::StackReader::openImageFromListFile(folder.file("empty.lst")));
    EXPECT_EQ("Input image cannot be null",
              errorOf([&] { formlace::StackReader::readImageFromListFile(folder.file("empty.lst")); }));
    if (::geteuid() != 0) // the superuser reads every file
    {
        EXPECT_EQ("list file \"" + folder.file("locked.lst") + "\" cannot be read",
                  errorOf([&] { formlace::StackReader::openImageFromListFile(folder.file("locked.lst")); }));
    }
}

TEST(StackReader, PatternTakesMatchingRegularFilesInByteOrder)
{
    ScratchFolder folder;
    writeRaw(folder.file("img_1.traw"), 3, 2, 1);
    writeRaw(folder.file("img_2.traw"), 3, 2, 2);
    writeRaw(folder.file("img_10.traw"), 3, 2, 10);
    writeRaw(folder.file("img_x.traw"), 3, 2, 99);
    writeRaw(folder.file("other_3.traw"), 3, 2, 3);
    writeRaw(folder.file("aXb1.traw"), 3, 2, 3);
    boost::filesystem::create_directories(folder.file("img_dir.traw"));
    auto stack = formlace::StackReader::openImageFromPattern(folder.file("img_*.traw"));
    ASSERT_TRUE(stack);
    EXPECT_EQ(std::vector<uint8_t>({1, 10, 2, 99}), frameSeeds(stack));
    EXPECT_EQ(nullptr, formlace::StackReader::openImageFromPattern(folder.file("a.b*")));
    EXPECT_EQ(nullptr, formlace::StackReader::openImageFromPattern(folder.file("(img)_*")));
    const std::string missing = folder.file("missing") + "/img_*.traw";
    EXPECT_EQ(0u, errorOf([&] { formlace::StackReader::openImageFromPattern(missing); })
                      .rfind("Error while reading directory \"" + folder.file("missing") + "\": ", 0));
    EXPECT_EQ(0u, errorOf([] { formlace::StackReader::openImageFromPattern("img_*.traw"); })
                      .rfind("Error while reading directory \"\": ", 0));
}

TEST(StackReader, WildcardMatchingNeedsNoRegularExpression)
{
    struct Case
    {
        std::string pattern;
        std::string text;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"img_*.tif", "img_1.tif", true},   {"img_*.tif", "img_.tif", true},   {"img_*.tif", "img_1.tiff", false},
        {"a.b*", "aXb1", false},            {"*", "", true},                   {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},         {"[x]?*", "[x]?y", true},          {"IMG*", "img1", false},
        {"a\\b*", "a\\bc", true},           {"**a", "a", true},                {"", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.matches, formlace::matchesWildcard(c.pattern, c.text)) << c.pattern << " / " << c.text;
    // A pattern of thousands of stars does not recurse.
    const std::string stars(200000, '*');
    EXPECT_TRUE(formlace::matchesWildcard(stars + "x", std::string(1000, 'y') + "x"));
}

TEST(StackReader, UriPatternListsThroughTheProtocolPlugin)
{
    ScratchFolder folder;
    writeRaw(folder.file("s_2.traw"), 2, 2, 2);
    writeRaw(folder.file("s_1.traw"), 2, 2, 1);
    writeRaw(folder.file("t_1.traw"), 2, 2, 7);
    const formlace::GeneralOptions none;
    auto stack = formlace::StackReader::openImageFromUriPattern("tfile://host:9000" + folder.file("s_*.traw"), none);
    ASSERT_TRUE(stack);
    EXPECT_EQ(std::vector<uint8_t>({1, 2}), frameSeeds(stack));
    EXPECT_EQ("No URI found matching the pattern: tfile://***@host" + folder.file("z_*.traw"),
              errorOf([&] {
                  formlace::StackReader::openImageFromUriPattern("tfile://user:secret@host" + folder.file("z_*.traw"), none);
              }));
    const std::string uris[] = {"tfile://h" + folder.file("t_1.traw"), "tfile://h" + folder.file("s_2.traw")};
    EXPECT_EQ(std::vector<uint8_t>({7, 2}), frameSeeds(formlace::StackReader::readImageFromUriList(uris, 2, none)));
    EXPECT_EQ("Cannot open an empty list of URIs",
              errorOf([&] { formlace::StackReader::openImageFromUriList(uris, 0, none); }));
}

TEST(StackWriter, NumberedNamesFromThePattern)
{
    ScratchFolder folder;
    auto volume = datalace::ImageViewFactory::allocate(datalace::VectorXu64{3, 2, 12},
                                                       datalace::DataType(datalace::DataTypeId::UINT8));
    std::vector<uint8_t> values(72);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint8_t>(i);
    volume->writeRegion(datalace::RegionXu64::createFullRegion(volume->shape()), values.data());

    formlace::StackWriter::writeFromPattern(volume, folder.file("s_%.traw"));
    for (const char* name : {"s_0.traw", "s_9.traw", "s_10.traw", "s_11.traw"})
        EXPECT_TRUE(boost::filesystem::exists(folder.file(name))) << name;
    EXPECT_FALSE(boost::filesystem::exists(folder.file("s_00.traw")));

    formlace::StackWriter::writeFromPattern(volume, folder.file("z_{}{0}_%%%%.traw"));
    EXPECT_TRUE(boost::filesystem::exists(folder.file("z_{}{0}_0000.traw")));
    EXPECT_TRUE(boost::filesystem::exists(folder.file("z_{}{0}_0011.traw")));
    auto back = formlace::StackReader::readImageFromPattern(folder.file("z_{}{0}_*.traw"));
    EXPECT_EQ(values, samplesOf(back));

    auto frames = datalace::MultiImageViewFactory::unstack(volume, 2);
    formlace::StackWriter::writeFromUriPattern(frames, "tfile://host" + folder.file("u_%%.traw"), formlace::GeneralOptions());
    EXPECT_TRUE(boost::filesystem::exists(folder.file("u_11.traw")));

    for (const std::string pattern : {"/out/s_%%.tif%%", "/out/s_%%", "/out/s.tif", "/out/%%a\n%b"})
        EXPECT_EQ("Invalid output file pattern",
                  errorOf([&] { formlace::StackWriter::writeFromPattern(frames, pattern); }))
            << pattern;
    EXPECT_EQ("ImageView cannot be unstacked. Its dimension is less than 3",
              errorOf([&] { formlace::StackWriter::writeFromPattern(frames->frame(0), folder.file("f_%.traw")); }));
    formlace::StackWriter::writeFromPattern(datalace::MultiImageViewFactory::create(), folder.file("none_%.traw"));
    EXPECT_FALSE(boost::filesystem::exists(folder.file("none_0.traw")));
}

TEST(ProxyCacheImage, NeverMoreThan64FilesOpenWhileManyThreadsRead)
{
    ScratchFolder folder;
    constexpr size_t FILES = 200;
    for (size_t i = 0; i < FILES; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "f_%03zu.traw", i);
        writeRaw(folder.file(name), 8, 8, static_cast<uint8_t>(i));
    }
    auto frames = formlace::StackReader::_openPattern(folder.file("f_*.traw"));
    ASSERT_EQ(FILES, frames->frameCount());
    // More than 64 views held at once.
    std::vector<std::shared_ptr<datalace::ImageView>> views;
    for (size_t i = 0; i < 100; ++i)
        views.push_back(frames->frame(i * 2));

    ::setenv("TEST_RAW_SLOW_READ", "20", 1);
    const size_t baseline = openDescriptorCount();
    std::atomic<bool> done{false};
    std::atomic<size_t> peak{0};
    std::thread sampler([&] {
        while (!done)
            peak = std::max(peak.load(), openDescriptorCount());
    });
    std::atomic<size_t> wrong{0};
    // Every worker waits for the others before its first read, so that the reads overlap however
    // slowly a loaded machine starts the threads.
    std::atomic<size_t> started{0};
    std::vector<std::future<void>> workers;
    for (size_t t = 0; t < 100; ++t)
        workers.push_back(std::async(std::launch::async, [&, t] {
            ++started;
            while (started < 100)
                std::this_thread::yield();
            for (size_t round = 0; round < 3; ++round)
            {
                std::vector<uint8_t> samples(64);
                views[t]->readRegion(datalace::RegionXu64::createFullRegion(views[t]->shape()), samples.data());
                if (samples[0] != static_cast<uint8_t>(t * 2) || samples[63] != static_cast<uint8_t>(t * 2 + 63))
                    ++wrong;
            }
        }));
    for (auto& worker : workers)
        ASSERT_EQ(std::future_status::ready, worker.wait_for(std::chrono::seconds(60)));
    done = true;
    sampler.join();
    ::unsetenv("TEST_RAW_SLOW_READ");
    RecordProperty("openAboveBaseline", static_cast<int>(peak.load() - baseline));
    EXPECT_EQ(0u, wrong.load());
    EXPECT_LE(peak.load(), baseline + 64);
    EXPECT_GT(peak.load(), baseline + 32); // the reads did overlap
}

TEST(ProxyCacheImage, DescribesItsFileWithoutKeepingItOpen)
{
    ScratchFolder folder;
    writeRaw(folder.file("a.traw"), 5, 4, 3);
    formlace::ProxyCacheImage proxy(folder.file("a.traw"));
    EXPECT_EQ(datalace::VectorXu64({5, 4}), proxy.shape());
    EXPECT_EQ(datalace::ImageCapabilitySet(datalace::ImageCapability::READ), proxy.capabilities());
    EXPECT_EQ(20u, proxy.bufferSize());
    EXPECT_EQ(datalace::ViewDataOrigin::DRIVE, proxy.viewOrigin()->dataOrigin());
    EXPECT_EQ("Extension 1 not found", errorOf([&] { proxy.extension(1); }));
    boost::filesystem::remove(folder.file("a.traw"));
    EXPECT_EQ(datalace::VectorXu64({5, 4}), proxy.shape());
    std::vector<uint8_t> samples(20);
    EXPECT_EQ("File " + folder.file("a.traw") + " does not exist.",
              errorOf([&] { proxy.readRegion(datalace::RegionXu64::createFullRegion(proxy.shape()), samples.data()); }));
    EXPECT_EQ("writeRegion", errorOf([&] { proxy.writeRegion(datalace::RegionXu64::createFullRegion(proxy.shape()), samples.data()); }));
}
