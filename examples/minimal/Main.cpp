#include <lumora/render/device/Graphics.h>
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

int main(int argc, char** argv)
{
    Host host;
    Graphics::Initialize(/*skipBackend=*/false);
    ScopedPointer<GraphicsDevice> device(Graphics::CreateDevice());
    if (argc != 2 || !device || !device->Initialize(/*window=*/nullptr, DeviceFormat::Rgba8888, {800, 480}, 0, {}))
        return 1;

    Ref<Timeline> root = LoadTimeline(String::FromUtf8(argv[1]), /*assets=*/{}, /*prepare=*/true, /*loadLayout=*/true);
    for (int frame = 0; root && frame < 10; ++frame) {
        BeginFrame(*device);
        TextLayoutWorker::Instance().Process_RenderThread();
        root->Update(*device, 1.0f / 30);
        device->BeginScene();
        device->DrawSetup(root.Get());
        device->EndScene(/*clear=*/false);
        EndFrame(*device, 0);
    }
    return root ? 0 : 1;
}
