#include <lumora/render/device/Graphics.h>
#include <lumora/text/node/TextLayoutWorker.h>
#include <lumora/zandel.h>

using namespace lumora;
using namespace lumora::zandel;

struct Host : IHostInterface {
    bool Query(int) override { return false; }
    void RequestRedraw() override {} // an application schedules a frame here
};

bool Play(const String& file)
{
    const ScopedPointer<GraphicsDevice> device(Graphics::CreateDevice());
    const Ref<Timeline> root = LoadTimeline(file, {}, true, true);
    if (!device || !root || !device->Initialize(nullptr, DeviceFormat::Rgba8888, {800, 480}, 0, {}))
        return false;

    for (int frame = 0; frame < 10; ++frame) {
        BeginFrame(*device);
        TextLayoutWorker::Instance().Process_RenderThread();
        root->Update(*device, 1.0f / 30);
        device->BeginScene();
        device->DrawSetup(root.Get());
        device->EndScene(false);
        EndFrame(*device, 0);
    }
    return true;
}

int main(int argc, char** argv)
{
    Host host;
    const bool played =
        argc == 2 && Initialize(&host) && Graphics::Initialize(false) && Play(String::FromUtf8(argv[1]));
    Shutdown();
    return played ? 0 : 1;
}
