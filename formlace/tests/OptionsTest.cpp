// Option maps and general options.

#include <formlace/GeneralOptions.h>
#include <formlace/OptionMap.h>

#include <datalace/Exception.h>

#include <gtest/gtest.h>

#include <set>

namespace
{

template <typename F>
std::string errorOf(F&& call)
{
    try
    {
        call();
    }
    catch (const datalace::Error& e)
    {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(OptionMap, ValuesKeepTheirKind)
{
    formlace::OptionMap map;
    map.setInt("k", 7);
    EXPECT_EQ(1u, map.count("k"));
    EXPECT_EQ(datalace::DataType(datalace::DataTypeId::INT64), map.dtype("k"));
    EXPECT_EQ(7, map.getInt("k"));
    EXPECT_EQ(7, map.getIntPtr("k")[0]);
    EXPECT_EQ("Index 1 out of bounds", errorOf([&] { map.getInt("k", 1); }));
    EXPECT_EQ("Key 'k' is not a float", errorOf([&] { map.getFloat("k"); }));
    EXPECT_EQ("Key 'k' is not a float array", errorOf([&] { map.getFloatPtr("k"); }));
    EXPECT_EQ("Key 'k' is not a boolean", errorOf([&] { map.getBool("k"); }));
    map.setString("k", "text");
    EXPECT_EQ(datalace::DataType(datalace::DataTypeId::UTF8_STRING), map.dtype("k"));
    EXPECT_EQ("Key 'k' is not an integer", errorOf([&] { map.getInt("k"); }));
    EXPECT_EQ("Key 'k' is not an integer array", errorOf([&] { map.getIntPtr("k"); }));
    map.setBool("b", false);
    EXPECT_EQ(datalace::DataType(datalace::DataTypeId::UINT8), map.dtype("b"));
    EXPECT_EQ("Key 'b' is not a string", errorOf([&] { map.getString("b"); }));
    map.setFloat("f", 2.5);
    EXPECT_EQ(datalace::DataType(datalace::DataTypeId::DOUBLE), map.dtype("f"));
    EXPECT_EQ("Key 'f' is not an integer", errorOf([&] { map.getInt("f"); }));
    map.setInt("empty", nullptr, 0);
    EXPECT_EQ(0u, map.count("empty"));
    EXPECT_EQ("Index 0 out of bounds", errorOf([&] { map.getInt("empty"); }));
    EXPECT_FALSE(map.has("missing"));
    EXPECT_EQ("Key 'missing' not found", errorOf([&] { map.remove("missing"); }));
    EXPECT_EQ("Key 'missing' not found", errorOf([&] { map.dtype("missing"); }));
    EXPECT_EQ(4u, map.size());
    map.remove("b");
    EXPECT_EQ(3u, map.size());
}

TEST(OptionMap, TextFormAndIteration)
{
    formlace::OptionMap map;
    EXPECT_EQ("OptionMap{}", map.toString());
    const double pair[] = {1.5, 2.0};
    const int64_t none[] = {0};
    struct Case
    {
        std::function<void(formlace::OptionMap&)> set;
        std::string text;
    };
    const std::vector<Case> cases = {
        {[](formlace::OptionMap& m) { m.setBool("v", true); }, "OptionMap{\"v\": true}"},
        {[](formlace::OptionMap& m) { m.setInt("v", -3); }, "OptionMap{\"v\": -3}"},
        {[](formlace::OptionMap& m) { m.setFloat("v", 1.5); }, "OptionMap{\"v\": 1.500000}"},
        {[&](formlace::OptionMap& m) { m.setFloat("v", pair, 2); }, "OptionMap{\"v\": [1.5, 2]}"},
        {[&](formlace::OptionMap& m) { m.setInt("v", none, 0); }, "OptionMap{\"v\": []}"},
        {[](formlace::OptionMap& m) { m.setString("v", "a b"); }, "OptionMap{\"v\": \"a b\"}"},
    };
    for (const auto& c : cases)
    {
        formlace::OptionMap one;
        c.set(one);
        EXPECT_EQ(c.text, one.toString());
    }
    map.setBool("a", true);
    map.setInt("b", 1);
    map.setString("c", "x");
    std::set<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.insert(*it);
    EXPECT_EQ(std::set<std::string>({"a", "b", "c"}), keys);

    formlace::OptionMap copy(map);
    map.setInt("b", 2);
    EXPECT_EQ(1, copy.getInt("b"));
    formlace::OptionMap moved(std::move(copy));
    EXPECT_EQ(1, moved.getInt("b"));
}

TEST(GeneralOptions, KeysAreQualifiedByPluginAndFormat)
{
    formlace::GeneralOptions options;
    EXPECT_EQ("all:ANY:size", options.convert("size"));
    EXPECT_EQ("all:MRC:size", options.convert("MRC:size"));
    EXPECT_EQ("MrcPlugin:MRC:size", options.convert("MrcPlugin:MRC:size"));
    EXPECT_EQ("a:b:c:d", options.convert("a:b:c:d"));
    EXPECT_EQ("all::k", options.convert(":k"));
    options.setInt("MRC:size", 1);
    EXPECT_FALSE(options.has("size"));
    EXPECT_EQ("Key 'all:ANY:size' not found", errorOf([&] { options.getInt("size"); }));
}

TEST(GeneralOptions, SelectionTakesTheMostSpecificEntry)
{
    formlace::GeneralOptions options;
    options.setInt("size", 1);
    options.setInt("MRC:size", 2);
    options.setInt("MrcPlugin:MRC:size", 3);
    options.setString("MrcPlugin:ANY:level", "high");
    const double floats[] = {1.0, 2.0};
    options.setFloat("all:MRC:k", floats, 2);
    options.setString("k", "generic");
    struct Case
    {
        std::string plugin;
        std::string format;
        int64_t size;
        bool hasLevel;
    };
    const std::vector<Case> cases = {
        {"MrcPlugin", "MRC", 3, true}, {"Other", "MRC", 2, false}, {"Other", "BMP", 1, false}, {"MrcPlugin", "BMP", 1, true}};
    for (const auto& c : cases)
    {
        const formlace::OptionMap selected = options.select(c.plugin, c.format);
        EXPECT_EQ(c.size, selected.getInt("size")) << c.plugin << " " << c.format;
        EXPECT_EQ(c.hasLevel, selected.has("level")) << c.plugin << " " << c.format;
    }
    EXPECT_EQ(2u, options.select("Other", "MRC").count("k"));
    EXPECT_EQ("generic", options.select("Other", "BMP").getString("k"));
    EXPECT_EQ(3u, options.select("all", "ANY").size());
}
