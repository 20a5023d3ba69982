// The nine-patch chunk of an Android image, and the meshes that a sprite makes of it.

#include "fuzz/support/Stage.h"
#include "fuzz/support/Target.h"

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/sprites/NinePatchSprite.h>
#include <lumora/render/textures/NinePatchChunk.h>
#include <lumora/render/textures/NinePatchInfo.h>
#include <lumora/render/textures/NinePatchInfoExtractor.h>
#include <lumora/render/textures/Texture.h>

using namespace lumora;
using namespace lumora::fuzz;
using namespace lumora::zandel;

namespace {

// Draws one frame with the given patches, then checks the mesh that came of it.
void Show(Stage& stage, const Ref<NinePatchInfo>& info, NinePatchMode::Enum mode)
{
    constexpr int Side = 8;
    constexpr uint32_t Texels[Side * Side] = {};

    const Ref<NinePatchSprite> sprite = ClassFactory::Instance()->Create<NinePatchSprite>("NinePatchSprite"_id);
    sprite->MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
    // The height is 7, one less than the texture's, so the patches have to shrink along that side.
    sprite->Size = SizeT<int>(Stage::SurfaceSide, Side - 1);
    sprite->Mode = mode;
    // The last argument is the length of a row in bytes: 256 / 8 = 32.
    sprite->SetTexture(Texture::CreateTexture(Side, Side, TextureFormat::Rgba8888, Texels, sizeof Texels / Side));
    sprite->SetNinePatchInfo(info);
    // Comes once size, mode, texture and patches are all set, as the regions depend on them.
    sprite->CalculateRegions();

    const auto timeline = MakeRef<Timeline>();
    timeline->Attach(sprite.Get());
    stage.RunFrame(*timeline, 0.0f);
    for (const unsigned short index : sprite->GetIndices())
        Require(index < sprite->GetVertices().GetCount(), "each index names a vertex");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Stage stage(Stage::Tool);

    const auto chunk = MakeRef<Buffer_Referenced<unsigned char>>();
    chunk->Assign(data, static_cast<int>(size));
    if (const Ref<NinePatchInfo> info = NinePatchInfoExtractor::ParseNinePatchChunk(chunk)) {
        info->GetHash();
        Show(stage, info, NinePatchMode::Stretch);
        Show(stage, info, NinePatchMode::Tile);
    }

    // deserialize gets a pointer without a length, so only a chunk known to be whole may reach it.
    // It works on the copy in `chunk`, since `data` must stay unchanged.
    if (Res_png_9patch::IsWholeChunk(data, size)) {
        Res_png_9patch* patch = Res_png_9patch::deserialize(chunk->GetWritableData());
        // serialize returns memory that the caller has to free. It runs before deviceToFile, which
        // changes the byte order of the patch in place.
        std::free(patch->serialize());
        patch->deviceToFile();
    }
    return 0;
}
