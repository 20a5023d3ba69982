/*
 * Checks a collection of integer ids that keeps insertion order. Adding an id it already holds and
 * removing one it lacks both fail; saving writes the count and then the ids.
 */
#include "support/ContentBytes.h"

#include <lumora/foundation/io/MemoryStream.h>
#include <lumora/scene/properties/PropertyOverrideCollection.h>

#include <gtest/gtest.h>

namespace lumora::zandel {
namespace {

using namespace test::content;

TEST(PropertyOverrideCollection, SavesItsIdsInOrder)
{
    PropertyOverrideCollection overrides;
    EXPECT_TRUE(overrides.Add(7) && overrides.Add(8) && overrides.Add(5) && overrides.Remove(8));
    EXPECT_FALSE(overrides.Add(7) || overrides.Remove(8) || overrides.Contains(8));

    MemoryStream stream;
    EXPECT_TRUE(overrides.Save(stream, nullptr));
    EXPECT_EQ(Bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetLength()), Raw(2, 7, 5));
    EXPECT_EQ(overrides.GetType(), Hash("PropertyOverrideCollection"));
}

TEST(PropertyOverrideCollection, LoadStopsAtADuplicateOrTheEndAndKeepsWhatItRead)
{
    // With a count of 4 the second 7 fails the load before 9 is reached. With a count of -1, 7 and
    // 5 go in before the lone byte "x", too short for an id, ends it.
    const std::pair<Bytes, bool> cases[] = {
        {Raw(2, 7, 5), true}, {Raw(4, 7, 5, 7, 9), false}, {Raw(-1, 7, 5) + "x", false}};
    for (const auto& [bytes, loads] : cases) {
        MemoryStream stream(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        PropertyOverrideCollection overrides;
        EXPECT_EQ(overrides.Load(stream, nullptr), loads);
        EXPECT_EQ(overrides.GetIds(), (List<unsigned int>{7, 5}));
    }
}

} // namespace
} // namespace lumora::zandel
