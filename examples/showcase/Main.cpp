// zandel-showcase: authors an animated screen and saves it as content, as a tool would; then plays that file as a host.

#include "Showcase.h"
#include "player/Frame.h"
#include "player/Output.h"

#include <lumora/foundation/io/DevicePath.h>
#include <lumora/render/device/Graphics.h>
#include <lumora/zandel.h>

#include <cstdio>
#include <cstdlib>

namespace showcase {
namespace {

// The loop in Play counts from 0 up to and including this, so 81 frames run before the picture is
// taken.
constexpr int PictureFrame = 80;
constexpr float FrameSeconds = 1.0f / 30;

bool Author(const String& content)
{
    constexpr bool SkipBackend = true;
    // The reference that MakeScreen returns lives until the end of the whole expression, so the
    // timeline outlasts the save.
    return Graphics::Initialize(SkipBackend) && SaveTimeline(content, MakeScreen().Get());
}

bool Play(const String& content, const char* picture)
{
    const bool started = Graphics::Initialize(/*skipBackend=*/false);
    // Declared before the screen, so it is destroyed after it; both are gone before main calls
    // Shutdown.
    const ScopedPointer<GraphicsDevice> device(started ? Graphics::CreateDevice() : nullptr);
    if (!device || !device->Initialize(/*window=*/nullptr, DeviceFormat::Rgba8888, {ScreenWidth, ScreenHeight}, 0, {}))
        return false;

    const Ref<Timeline> screen = LoadTimeline(content, /*assets=*/{}, /*prepare=*/true, /*loadLayout=*/false);
    if (!screen)
        return false;

    // Added to the loaded timeline, once the file has been written, so this call puts nothing into
    // the saved content.
    AddSparks(*screen);
    for (int frame = 0; frame <= PictureFrame; ++frame)
        player::RunFrame(*device, *screen, FrameSeconds);
    if (!player::WritePng(*device, picture))
        return false;
    std::printf("%s drew %s\n", player::GetBackendName(*device).c_str(), picture);
    return true;
}

} // namespace
} // namespace showcase

int main(int argc, char** argv)
{
    using namespace showcase;

    if (argc != 3) {
        std::fputs("usage: zandel-showcase CONTENT_OUT PNG_OUT\n", stderr);
        return 2;
    }
    const String content = String::FromUtf8(argv[1]);
    constexpr bool Overwrite = false;
    // A value that is already in the environment wins over the default.
    setenv(DeviceRootVariable, DEFAULT_DEVICE_ROOT, Overwrite);

    const bool saved = Initialize(nullptr) && Author(content);
    // Ends the authoring session whether or not it worked, so that playing starts afresh from the
    // file alone.
    Shutdown();

    // Declared out here so that it outlives the Shutdown below.
    player::Host host;
    const bool played = saved && Initialize(&host) && Play(content, argv[2]);
    Shutdown();

    if (!played)
        std::fprintf(stderr, "zandel-showcase: cannot %s\n",
                     saved ? "play the content or write its picture" : "save the content");
    return played ? 0 : 1;
}
