#include <lumora/foundation/io/FileSystem.h>
#include <lumora/render/device/Graphics.h>
#include <lumora/render/particles/ParticleSystemInstance.h>
#include <lumora/scene/content/Layout.h>
#include <lumora/text/glyphs/GlyphCache.h>
#include <lumora/text/node/TextLayoutWorker.h>
#include <lumora/zandel.h>

using namespace lumora;
using namespace lumora::zandel;

struct Host : IHostInterface {
    Host() { Initialize(this); }
    ~Host() { Shutdown(); }
    bool Query(int) override { return false; }
    void RequestRedraw() override {} // an application schedules a frame here
};

// Particles queue no draws: they draw when `Render` reaches them. `Render` does not descend by itself.
void RenderTree(GraphicsDevice& device, Node& node)
{
    if (!node.RenderEnabled())
        return;
    if (node.IsKindOf(ParticleSystemInstance::s_ClassNameHash))
        node.Render(device);
    if (!node.Is(NodeKind::Timeline))
        return;

    Timeline& timeline = static_cast<Timeline&>(node);
    timeline.PreDrawChildren(device);
    for (unsigned i = node.GetChildren().GetCount(); i-- > 0;)
        RenderTree(device, *node.GetChildren()[i]);
    timeline.PostDrawChildren(device);
}

int main(int argc, char** argv)
{
    Host host;
    Graphics::Initialize(/*skipBackend=*/false);
    ScopedPointer<GraphicsDevice> device(Graphics::CreateDevice());
    if (argc != 2 || !device || !device->Initialize(/*window=*/nullptr, DeviceFormat::Rgba8888, {800, 480}, 0, {}))
        return 1;

    // Without an application's assets to look in, the layout is applied only where it lies on disk.
    const String path = String::FromUtf8(argv[1]);
    Ref<Timeline> root = LoadTimeline(path, /*assets=*/{}, /*prepare=*/true, /*loadLayout=*/false);
    if (root && FileExists(GetLayoutPath(path)))
        LoadLayout(/*assets=*/{}, path, root.Get());

    for (int frame = 0; root && frame < 10; ++frame) {
        BeginFrame(*device);
        root->Update(*device, 1.0f / 30);
        // Text is laid out on another thread; waiting for it shows it in this frame rather than a later one.
        TextLayoutWorker::Instance().WaitForPendingLayouts();
        TextLayoutWorker::Instance().Process_RenderThread();
        GlyphCache::ProcessAll_RenderThread();
        device->BeginScene();
        device->DrawSetup(root.Get());
        device->EndScene(/*clear=*/false);
        RenderTree(*device, *root);
        EndFrame(*device, 0);
    }
    return root ? 0 : 1;
}
