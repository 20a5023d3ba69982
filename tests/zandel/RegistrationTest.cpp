#include "support/ClassNames.h"
#include "support/ContentBytes.h"
#include "support/EngineTest.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/material/graph/MaterialBlock.h>
#include <lumora/text/fonts/BitmapFont.h>

#include <set>

namespace lumora::zandel {
namespace {

using namespace test;
using content::Hash;
using Names = std::vector<std::string>;

/// Holds a name in the factory, and notes when a later registration takes its place.
struct Placeholder : ClassContainer {
    Placeholder(const std::string& name, Names& replaced)
        : ClassContainer(String::FromUtf8(name)), name(name), replaced(replaced)
    {
    }
    ~Placeholder() override { replaced.push_back(name); }

    std::string name;
    Names& replaced;
};

TEST(Registration, IsOfExactlyTheNamesThatContentMayUseAndInTheirOrder)
{
    const Names expected = GetClassNames();
    Names replaced;
    for (const std::string& name : std::set(expected.begin(), expected.end()))
        ClassFactory::Instance()->AddType(new Placeholder(name, replaced));

    const DeviceRoot root;
    const RunningEngine engine;
    EXPECT_EQ(replaced, expected);
    EXPECT_EQ(ClassFactory::Instance()->GetRegisteredCount(), 170u);
}

TEST_F(EngineTest, EachRegisteredNameMakesItsOwnClass)
{
    ClassFactory& factory = *ClassFactory::Instance();
    std::set<std::string> classes;
    for (const std::string& name : GetClassNames()) {
        const Ref<Referenced> made = factory.Create<Referenced>(Hash(name));
        ASSERT_TRUE(made) << name;

        const Referenced& object = *made;
        const std::string mangled = typeid(object).name();
        EXPECT_TRUE(classes.insert(mangled).second) << name;
        if (const auto* block = dynamic_cast<const MaterialBlock*>(&object))
            EXPECT_EQ(block->GetTypeHash(), Hash(name)) << name;
        else
            EXPECT_TRUE(mangled.ends_with(name + 'E')) << name << " makes " << mangled;
    }
    EXPECT_TRUE(factory.Create<BitmapFont>(Hash("Font")));
}

} // namespace
} // namespace lumora::zandel
