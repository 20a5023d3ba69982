// zandel-bench: the engine's hot paths, timed through the shared library on the null device.

#include "Bench.h"

#include "support/DeviceFonts.h"

#include <lumora/render/device/Graphics.h>

int main(int argc, char** argv)
{
    using namespace lumora;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;

    const test::DeviceRoot deviceRoot;
    test::InstallFonts(deviceRoot);
    zandel::Initialize(nullptr);
    zandel::Graphics::Initialize(true);

    benchmark::RunSpecifiedBenchmarks();

    zandel::Shutdown();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
