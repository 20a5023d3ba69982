#include "Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace lumora::zandel::backend {
namespace {

TEST(ReplaceableClasses, HoldEveryClassThatTheEngineMakesByNameForABackEndToSupply)
{
    // The classes that the engine creates only through the factory, and the nodes whose drawing is the back-end's.
    for (const std::u16string_view name :
         {u"Framebuffer", u"EffectResource", u"Texture", u"ShaderPolicyManager", u"VertexData", u"SpriteRenderObject",
          u"TextRenderObject", u"Sprite", u"NinePatchSprite", u"Text"}) {
        EXPECT_NE(std::ranges::find(ReplaceableClasses, name), std::end(ReplaceableClasses))
            << std::string(name.begin(), name.end());
    }
}

} // namespace
} // namespace lumora::zandel::backend
