#pragma once

#include "support/BackendLibrary.h"
#include "support/SpriteBuilder.h"
#include "support/TraceCapture.h"

#include <lumora/render/particles/ParticleSystemInstance.h>
#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/node/Text.h>
#include <lumora/text/node/TextLayoutWorker.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace lumora::test {

using namespace zandel;

using Rgba = std::array<uint8_t, 4>;

/// The letters in which pictures are written. A small one is at half the brightness, or in a texture half the alpha.
inline constexpr std::pair<char, Rgba> Palette[] = {
    {'.', {0, 0, 0, 0}},       {'R', {255, 0, 0, 255}},   {'G', {0, 255, 0, 255}},   {'B', {0, 0, 255, 255}},
    {'Y', {255, 255, 0, 255}}, {'C', {0, 255, 255, 255}}, {'M', {255, 0, 255, 255}}, {'W', {255, 255, 255, 255}},
    {'r', {255, 0, 0, 128}},   {'g', {0, 255, 0, 128}},   {'b', {0, 0, 255, 128}},   {'w', {255, 255, 255, 128}},
};

inline constexpr Color Red(1, 0, 0, 1), Green(0, 1, 0, 1), Blue(0, 0, 1, 1), HalfRed(1, 0, 0, 0.5f);

/// From rows of letters with a space between them.
inline Ref<Texture> Paint(std::string_view picture)
{
    std::vector<Rgba> texels;
    for (const char letter : picture) {
        for (const auto& [known, texel] : Palette) {
            if (letter == known)
                texels.push_back(texel);
        }
    }
    const int width = static_cast<int>(std::min(picture.find(' '), picture.size()));
    const int height = static_cast<int>(texels.size()) / width;
    return Texture::CreateTexture(width, height, TextureFormat::Rgba8888, texels.data(), width * sizeof(Rgba));
}

inline std::vector<Rgba> GetPixels(Texture& texture)
{
    std::vector<Rgba> pixels(texture.Width * texture.Height);
    EXPECT_TRUE(texture.CopyOutBuffer(pixels.data(), texture.Width * sizeof(Rgba), false));
    return pixels;
}

/// What the texture looks like over black, with '?' for a colour that has no letter.
inline std::string Describe(Texture& texture)
{
    std::string picture;
    int count = 0;
    for (const Rgba& pixel : GetPixels(texture)) {
        picture += count > 0 && count % texture.Width == 0 ? " ?" : "?";
        ++count;
        for (const auto& [letter, color] : Palette) {
            const auto matches = [&, color = color](int i) {
                return std::abs(color[i] * color[3] / 255 - pixel[i]) <= 1;
            };
            if (matches(0) && matches(1) && matches(2))
                picture.back() = letter;
        }
    }
    return picture;
}

inline Ref<Texture> ReadSurface(GraphicsDevice& device)
{
    Texture* texture = nullptr;
    EXPECT_TRUE(device.ReadPixels({0, 0, device.GetSize().width, device.GetSize().height}, &texture, {}));
    return Ref<Texture>(texture, false);
}

/// A host with the back-end that the engine loads, a device and an empty scene. Where the test's registration names a
/// back-end in `ZANDEL_TEST_BACKEND`, it checks that the engine took that one.
class PictureTest : public HostedEngineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Graphics::Initialize(false));
        device.reset(Graphics::CreateDevice());
        ASSERT_TRUE(device && device->Initialize(nullptr, DeviceFormat::Rgba8888, {8, 6}, 0, {}));
        if (const char* expected = std::getenv("ZANDEL_TEST_BACKEND")) {
            ASSERT_NE(GetLibraryOf(*device).find(expected), std::string::npos) << GetLibraryOf(*device);
        }
    }

    /// Whether the pictures come from the GPU's back-end rather than the CPU's.
    bool DrawsWithGl() const { return GetLibraryOf(*device).find("zandelGLES20") != std::string::npos; }

    /// Makes a node of the back-end's class, behind the parent's other children.
    template <class T>
    T& Create(Node& parent)
    {
        const Ref<T> node = ClassFactory::Instance()->Create<T>(T::s_ClassNameHash);
        parent.Attach(node.Get());
        return *node;
    }

    template <class T = Sprite>
    T& AddImage(const RectangleT<int>& box, const Ref<Texture>& texture, Node* parent = nullptr)
    {
        T& sprite = Create<T>(parent ? *parent : *scene);
        sprite.MaterialInstance.SetMaterial(BuiltInMaterial::Texture);
        sprite.Position = Vector3(float(box.left), float(box.top), 0.0f);
        sprite.Size = SizeT<int>(box.GetWidth(), box.GetHeight());
        sprite.SetTexture(texture);
        return sprite;
    }

    Sprite& AddSolid(const RectangleT<int>& box, const Color& color, Node* parent = nullptr)
    {
        Sprite& sprite = AddImage(box, nullptr, parent);
        sprite.SetColor(color);
        return sprite;
    }

    /// White text in DejaVu Sans at 20 pixels, its first baseline's start at `position`.
    Text& AddText(const Vector3& position, const String& string)
    {
        Text& text = Create<Text>(*scene);
        text.InitializeMaterials();
        text.Position = position;
        text.Color = Color::White;
        text.FontID = LibraryManager::Instance()->GetCurrentFontLibrary()->FindFont({u"DejaVu Sans", 20.0f})->GetID();
        text.String = string;
        return text;
    }

    /// Hands the layouts asked for so far to their texts, and their glyphs to the atlases, as a host's frame does
    /// first.
    static void ApplyLayouts()
    {
        TextLayoutWorker::Instance().WaitForPendingLayouts();
        TextLayoutWorker::Instance().Process_RenderThread();
        GlyphCache::ProcessAll_RenderThread();
    }

    /// `adjust` runs between the scene's set-up and its replay.
    void RunFrame(float elapsed = 0.0f, const std::function<void()>& adjust = {})
    {
        BeginFrame(*device);
        scene->Update(*device, elapsed);
        device->BeginScene();
        device->DrawSetup(scene.Get());
        if (adjust)
            adjust();
        device->EndScene(false);
        EndFrame(*device, 0);
    }

    /// Begins a frame with a shadow-map pass over the scene, and leaves the device drawing again.
    void BeginShadowedFrame()
    {
        BeginFrame(*device);
        scene->Update(*device, 0.0f);
        device->SetShadowMapMode();
        device->BeginScene();
        device->DrawSetup(scene.Get());
        device->EndScene(false);
        device->SetRenderMode();
    }

    Ref<Texture> ReadBack() { return ReadSurface(*device); }

    /// Runs a frame on a surface of that size.
    std::string Draw(int width, int height)
    {
        device->ResetSize({width, height});
        RunFrame();
        return Describe(*ReadBack());
    }

    /// One update bears `count` yellow particles of 2 × 2 at one place, on a 4 × 2 device: all of them are drawn, in
    /// as many batches as the device's uniforms make, and nothing is traced as a Warning.
    void ExpectParticlesDrawn(unsigned count)
    {
        const auto emitter = MakeRef<ParticleEmitter>();
        emitter->MaxSpawnCount = count;
        emitter->SpawnRate.SetConstant(static_cast<float>(count));
        emitter->Lifetime.SetConstant(100.0f);
        emitter->StartPosition.SetConstant({1.0f, 1.0f, 0.0f});
        emitter->Color.SetKeyed({{0.0f, {1.0f, 1.0f, 0.0f}}, {1.0f, {1.0f, 1.0f, 0.0f}}});
        emitter->Alpha.SetConstant(1.0f);
        emitter->Scale.SetConstant({2.0f, 2.0f, 1.0f});
        const auto system = ClassFactory::Instance()->Create<ParticleSystem>(ParticleSystem::s_ClassNameHash);
        system->AddEmitter(emitter);

        auto& particles = Create<ParticleSystemInstance>(*scene);
        particles.SetSystem(system);
        device->ResetSize({4, 2});
        const TraceCapture traces;
        RunFrame(1.0f);
        particles.Render(*device);
        EXPECT_EQ(Describe(*ReadBack()), "YY.. YY..");
        EXPECT_FALSE(traces.Contains(TraceLevel::Warning, "")) << traces.GetText();
    }

    void ExpectPixel(int x, int y, const Color& color)
    {
        const Rgba pixel = GetPixels(*ReadBack())[y * device->GetSize().width + x];
        const float channels[] = {color.red, color.green, color.blue, color.alpha};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], channels[i] * 255.0f, 1.0f) << "channel " << i << " at " << x << ", " << y;
    }

    std::unique_ptr<GraphicsDevice> device;
    Ref<Timeline> scene = new Timeline;
};

} // namespace lumora::test
