#include <datalace/Exception.h>
#include <datalace/VariantDataValueFactory.h>
#include <datalace/metadata/MetadataNode.h>
#include <datalace/metadata/MetadataNodeFactory.h>
#include <datalace/metadata/MetadataNodeHelper.h>
#include <datalace/metadata/PrettyPrintOptions.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace datalace;
using Factory = MetadataNodeFactory;
using Values = VariantDataValueFactory;

namespace
{

std::vector<std::string> childKeys(const MetadataNode& node)
{
    std::vector<std::string> keys;
    for (auto it = node.begin(), end = node.end(); it != end; ++it)
        keys.push_back((*it)->key());
    return keys;
}

TEST(MetadataNode, ChildrenInByteOrderOfTheirKeys)
{
    struct Case
    {
        std::vector<std::string> inserted;
        std::vector<std::string> expected;
    } cases[] = {
        {{"a", "Z", "B"}, {"B", "Z", "a"}},
        {{"9", "10", "1"}, {"1", "10", "9"}},
        {{"x", "", "\xc3\xa9", "~"}, {"", "x", "~", "\xc3\xa9"}}, // bytes above 127 sort last
        {{"dup", "dup", "a"}, {"a", "dup"}},
    };
    for (const Case& c : cases)
    {
        auto root = Factory::create("root", nullptr);
        for (const std::string& key : c.inserted)
            root->addChild(Factory::create(key, nullptr));
        EXPECT_EQ(c.expected, childKeys(*root));
        EXPECT_EQ(c.expected.size(), root->childCount());
    }
}

TEST(MetadataNode, ChildLookupAddReplaceRemove)
{
    auto root = Factory::create("root", nullptr);
    auto first = Factory::create("k", Values::create(int32_t(1)));
    auto second = Factory::create("k", Values::create(int32_t(2)));
    root->addChild(first);
    root->addChild(second);
    EXPECT_EQ(1u, root->childCount());
    EXPECT_EQ(second, root->child("k"));

    root->removeChild("absent");
    EXPECT_EQ(1u, root->childCount());
    EXPECT_FALSE(root->hasChild("x"));
    try
    {
        root->child("x");
        FAIL();
    }
    catch (const Error& e)
    {
        EXPECT_STREQ("Key 'x' not found in children of 'root' node", e.what());
    }
    std::shared_ptr<const MetadataNode> constRoot = root;
    EXPECT_THROW(constRoot->child("x"), Error);
    root->removeChild("k");
    EXPECT_EQ(0u, root->childCount());

    // The value handed in is the object handed out.
    auto value = Values::create("v");
    EXPECT_EQ(value, Factory::create("n", value)->value());
    EXPECT_EQ(nullptr, Factory::create("n", nullptr)->value());
}

TEST(MetadataNode, CopiesAreDeep)
{
    auto root = Factory::create("root", Values::create(uint8_t(1)));
    auto child = Factory::create("child", Values::create("text"));
    child->addChild(Factory::create("leaf", nullptr));
    root->addChild(child);

    enum Copy { CLONE, DEEP_CLONE, COPY_CONSTRUCT, COPY_ASSIGN };
    for (Copy kind : {CLONE, DEEP_CLONE, COPY_CONSTRUCT, COPY_ASSIGN})
    {
        std::shared_ptr<MetadataNode> copy;
        switch (kind)
        {
        case CLONE: copy = root->clone(); break;
        case DEEP_CLONE: copy = root->deepClone(); break;
        case COPY_CONSTRUCT: copy = std::make_shared<MetadataNode>(*root); break;
        case COPY_ASSIGN:
            copy = Factory::create("other", nullptr);
            *copy = *root;
            break;
        }
        EXPECT_EQ("root", copy->key());
        EXPECT_EQ(root->toString(), copy->toString());
        EXPECT_NE(root->value(), copy->value()) << kind;
        EXPECT_NE(root->child("child"), copy->child("child")) << kind;
        EXPECT_NE(root->child("child")->value(), copy->child("child")->value()) << kind;
        EXPECT_NE(root->child("child")->child("leaf"), copy->child("child")->child("leaf")) << kind;
        EXPECT_EQ(nullptr, copy->child("child")->child("leaf")->value());

        root->addChild(Factory::create("later", nullptr));
        EXPECT_FALSE(copy->hasChild("later")) << kind;
        root->removeChild("later");
    }

    // Self-assignment and assignment from a moved-from node change nothing.
    MetadataNode node("n", Values::create(int32_t(3)));
    node.addChild(Factory::create("c", nullptr));
    const auto value = node.value();
    MetadataNode& alias = node;
    node = alias;
    EXPECT_EQ(value, node.value());
    MetadataNode donor("d", nullptr);
    MetadataNode taken(std::move(donor));
    node = donor;
    EXPECT_EQ("n", node.key());
    EXPECT_EQ(1u, node.childCount());
    donor = node; // a moved-from node may be assigned to
    EXPECT_EQ("n", donor.key());
}

TEST(MetadataNode, Iterators)
{
    auto root = Factory::create("root", nullptr);
    for (const char* key : {"a", "c"})
        root->addChild(Factory::create(key, nullptr));

    MetadataNodeIterator it = root->begin();
    MetadataNodeIterator before = it++;
    EXPECT_EQ("a", before->key());
    EXPECT_EQ("c", it->key());
    EXPECT_FALSE(it.next());
    EXPECT_TRUE(it == root->end());

    // A child added behind the current position is reached; a replaced entry yields the new child.
    std::vector<std::string> walked;
    auto replacement = Factory::create("c", Values::create(int8_t(1)));
    for (auto walk = root->begin(), end = root->end(); walk != end; ++walk)
    {
        walked.push_back(walk.value()->key());
        if (walked.size() == 1)
        {
            root->addChild(Factory::create("z", nullptr));
            root->addChild(replacement);
        }
        if (walk->key() == "c")
        {
            EXPECT_EQ(replacement, *walk);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"a", "c", "z"}), walked);

    std::shared_ptr<const MetadataNode> constRoot = root;
    size_t visited = 0;
    for (ConstMetadataNodeIterator c = constRoot->cbegin(); c != constRoot->cend(); c++)
        ++visited;
    EXPECT_EQ(3u, visited);

    // Copies are independent positions.
    MetadataNodeIterator first = root->begin();
    MetadataNodeIterator copy = first;
    ++copy;
    EXPECT_EQ("a", first->key());
    EXPECT_EQ("c", copy->key());
    copy = first;
    EXPECT_EQ("a", copy->key());

    // Empty iterators neither crash nor match a position.
    MetadataNodeIterator empty;
    EXPECT_TRUE(empty == MetadataNodeIterator());
    EXPECT_TRUE(empty != root->end());
    EXPECT_FALSE(empty.next());
    ++empty;
    EXPECT_EQ(nullptr, *empty);
    EXPECT_EQ(nullptr, ConstMetadataNodeIterator().value());
}

TEST(MetadataNode, ConcurrentChildOperationsOnOneNode)
{
    auto root = Factory::create("root", nullptr);
    std::atomic<int> lost{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([root, t, &lost] {
            for (int i = 0; i < 200; ++i)
            {
                const std::string key = std::to_string(t) + "/" + std::to_string(i);
                root->addChild(Factory::create(key, nullptr));
                if (!root->hasChild(key) || root->child(key)->key() != key)
                    ++lost;
                if (i % 2)
                    root->removeChild(key);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, lost.load());
    EXPECT_EQ(400u, root->childCount());
}

TEST(MetadataNodeHelper, Paths)
{
    auto root = Factory::create("root", nullptr);
    auto v = Values::create(int32_t(5));
    EXPECT_EQ(root, MetadataNodeHelper::createPath(root, "x/y/z", v));
    EXPECT_EQ(nullptr, root->child("x")->value());
    EXPECT_EQ(nullptr, root->child("x")->child("y")->value());
    EXPECT_EQ(v, root->child("x")->child("y")->child("z")->value());

    struct Lookup
    {
        const char* path;
        const char* foundKey; // null: not found
    } lookups[] = {
        {"x/y/z", "z"}, {"/x/y/z", "z"}, {"x\\y\\z", "z"}, {"\\x\\y", "y"}, {"x//y", "y"}, {"x///y", "y"},
        {"x/q", nullptr}, {"x/y/z/w", nullptr}, {"", nullptr}, {"/", nullptr}, {"x/y/", nullptr},
    };
    for (const Lookup& l : lookups)
    {
        std::shared_ptr<const MetadataNode> found = MetadataNodeHelper::getNode(root, l.path);
        EXPECT_EQ(l.foundKey != nullptr, MetadataNodeHelper::exists(root, l.path)) << l.path;
        ASSERT_EQ(l.foundKey != nullptr, found != nullptr) << l.path;
        if (found)
        {
            EXPECT_EQ(l.foundKey, found->key()) << l.path;
        }
    }

    // A trailing separator and the empty path address children with the empty key.
    MetadataNodeHelper::createPath(root, "x/y/", Values::create("e"));
    EXPECT_TRUE(root->child("x")->child("y")->hasChild(""));
    EXPECT_TRUE(MetadataNodeHelper::exists(root, "x/y/"));
    MetadataNodeHelper::createPath(root, "", nullptr);
    EXPECT_NE(std::shared_ptr<const MetadataNode>(root), MetadataNodeHelper::getNode(root, ""));
    EXPECT_EQ("", MetadataNodeHelper::getNode(root, "")->key());
    // "///a" keeps one empty segment before "a".
    MetadataNodeHelper::createPath(root, "///a", nullptr);
    EXPECT_TRUE(root->child("")->hasChild("a"));

    // A parent with a value keeps it; a leaf that existed is replaced with its subtree.
    auto kept = Values::create(1.5);
    MetadataNodeHelper::createPath(root, "p", kept);
    MetadataNodeHelper::createPath(root, "p/q", Values::create(int8_t(1)));
    EXPECT_EQ(kept, root->child("p")->value());
    auto replaced = Values::create(int8_t(2));
    MetadataNodeHelper::createPath(root, "x/y", replaced);
    EXPECT_EQ(replaced, root->child("x")->child("y")->value());
    EXPECT_EQ(0u, root->child("x")->child("y")->childCount());
}

// The sample tree: Image { Acquisition { Date, Exposure }, Name, Size }.
std::shared_ptr<MetadataNode> sampleTree()
{
    auto image = Factory::create("Image", nullptr);
    MetadataNodeHelper::createPath(image, "Acquisition/Date", Values::create("2021-05-03"));
    MetadataNodeHelper::createPath(image, "Acquisition/Exposure", Values::create(0.25));
    image->addChild(Factory::create("Name", Values::create("sample")));
    const uint32_t size[] = {512, 512, 100};
    image->addChild(Factory::create("Size", Values::create(size, 3)));
    return image;
}

TEST(MetadataPrettyPrint, SampleTree)
{
    auto image = sampleTree();
    EXPECT_EQ("Image  childCount=3\n"
              "|__ Acquisition  childCount=2\n"
              "|   |__ Date: \"2021-05-03\"\n"
              "|   |__ Exposure: 0.25\n"
              "|__ Name: \"sample\"\n"
              "|__ Size: [3] -> [512, 512, 100]",
              image->toString());

    PrettyPrintOptions typed;
    typed.setDisplayType(true);
    EXPECT_EQ("Image  childCount=3\n"
              "|__ Acquisition  childCount=2\n"
              "|   |__ Date: Unicode8 -> \"2021-05-03\"\n"
              "|   |__ Exposure: Float64 -> 0.25\n"
              "|__ Name: Unicode8 -> \"sample\"\n"
              "|__ Size: Uint32[3] -> [512, 512, 100]",
              image->prettyPrint(typed));

    PrettyPrintOptions shallow;
    shallow.setMaxDepth(0);
    EXPECT_EQ("Image  childCount=3\n3 hidden children", image->prettyPrint(shallow));

    PrettyPrintOptions oneChild;
    oneChild.setMaxChildCount(1);
    const std::string expectedOne = "Image  childCount=3\n"
                                    "|__ Acquisition  childCount=2\n"
                                    "|   |__ Date: \"2021-05-03\"\n"
                                    "|   |__ 1 hidden child\n"
                                    "2 hidden children";
    EXPECT_EQ(expectedOne, image->prettyPrint(oneChild));
    oneChild.setMaxChildCount(0);
    EXPECT_EQ(expectedOne, image->prettyPrint(oneChild));

    // The last child's descendants carry blanks, not "|", in its column; indent width 0.
    PrettyPrintOptions narrow;
    narrow.setIndentSize(0);
    auto tail = Factory::create("r", nullptr);
    MetadataNodeHelper::createPath(tail, "a/b", nullptr);
    MetadataNodeHelper::createPath(tail, "c/d", nullptr);
    EXPECT_EQ("r  childCount=2\n| a  childCount=1\n| | b\n| c  childCount=1\n  | d", tail->prettyPrint(narrow));

    PrettyPrintOptions bare;
    bare.setDisplayValues(false);
    EXPECT_EQ("Image  childCount=3\n"
              "|__ Acquisition  childCount=2\n"
              "|   |__ Date\n"
              "|   |__ Exposure\n"
              "|__ Name\n"
              "|__ Size: [3]",
              image->prettyPrint(bare));
}

TEST(MetadataPrettyPrint, Values)
{
    auto line = [](std::shared_ptr<VariantDataValue> value, const PrettyPrintOptions& options = {}) {
        return Factory::create("k", std::move(value))->prettyPrint(options);
    };
    const int32_t ten[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ("k: [10] -> [0, 1, 2, 3, ..., 9]", line(Values::create(ten, 10)));
    EXPECT_EQ("k: [5] -> [0, 1, 2, 3, 4]", line(Values::create(ten, 5)));
    PrettyPrintOptions one;
    one.setMaxValueCount(1);
    EXPECT_EQ("k: [10] -> [, ..., 9]", line(Values::create(ten, 10), one));
    PrettyPrintOptions all;
    all.setMaxValueCount(0);
    EXPECT_EQ("k: [10] -> [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]", line(Values::create(ten, 10), all));

    const double halves[] = {1.5, 2.5, 3.5};
    EXPECT_EQ("k: [3] -> [1.5, 2.5, 3.5]", line(Values::create(halves, 3)));
    EXPECT_EQ("k: 0.333333", line(Values::create(1.0 / 3)));
    PrettyPrintOptions shortest;
    shortest.setFloatFormat("");
    EXPECT_EQ("k: 0.1", line(Values::create(0.1f), shortest));
    PrettyPrintOptions broken;
    broken.setFloatFormat("{nonsense");
    EXPECT_EQ("k: [3] -> [???, ???, ???]", line(Values::create(halves, 3), broken));

    const std::string sixty(60, 'x');
    EXPECT_EQ("k: \"" + std::string(47, 'x') + "...\"", line(Values::create(sixty)));
    EXPECT_EQ("k: \"" + std::string(50, 'x') + "\"", line(Values::create(std::string(50, 'x'))));
    PrettyPrintOptions tiny;
    tiny.setMaxStringLength(2);
    EXPECT_EQ("k: \"..\"", line(Values::create(sixty), tiny));

    // A node with both children and a value, a bare node, an empty key.
    auto both = Factory::create("k", Values::create(int8_t(-5)));
    both->addChild(Factory::create("c", nullptr));
    PrettyPrintOptions flat;
    flat.setMaxDepth(0);
    EXPECT_EQ("k  childCount=1: -5\n1 hidden child", both->prettyPrint(flat));
    EXPECT_EQ("k", Factory::create("k", nullptr)->toString());
    EXPECT_EQ("", Factory::create("", nullptr)->toString());

    // An empty value cannot be printed: its element 0 does not exist.
    EXPECT_THROW(line(Values::create(static_cast<const int32_t*>(nullptr), 0)), InvalidArgument);
    // A negative indentation cannot be honoured below the root.
    PrettyPrintOptions negative;
    negative.setIndentSize(-1);
    EXPECT_THROW(sampleTree()->prettyPrint(negative), std::length_error);
    EXPECT_EQ("k: 1", line(Values::create(int8_t(1)), negative));
}

TEST(PrettyPrintOptions, DefaultsCopiesAndMoves)
{
    PrettyPrintOptions options;
    EXPECT_EQ(3u, options.maxDepth());
    EXPECT_TRUE(options.displayValues());
    EXPECT_EQ(5, options.maxValueCount());
    EXPECT_EQ(50, options.maxStringLength());
    EXPECT_EQ(-1, options.maxChildCount());
    EXPECT_EQ(2, options.indentSize());
    EXPECT_FALSE(options.displayType());
    EXPECT_EQ(".6g", options.floatFormat());

    options.setIndentSize(4);
    PrettyPrintOptions copy(options);
    options.setIndentSize(1);
    EXPECT_EQ(4, copy.indentSize());
    PrettyPrintOptions moved(std::move(copy));
    EXPECT_EQ(4, moved.indentSize());
    options = copy; // moved-from source: no change
    EXPECT_EQ(1, options.indentSize());
    copy = moved;
    EXPECT_EQ(4, copy.indentSize());
}

} // namespace
