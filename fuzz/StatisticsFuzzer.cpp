// A statistics log.

#include "fuzz/support/Stage.h"
#include "fuzz/support/Target.h"

#include <lumora/foundation/diagnostics/StatsReader.h>

using namespace lumora;
using namespace lumora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Stage stage(Stage::Tool);

    StatsReader reader;
    // The reader opens files by path, so the input is first written below the stage's device root.
    if (!reader.OpenFile(String::FromUtf8(stage.GetDeviceRoot().Write("stats.txt", AsText(data, size)))))
        return 0;

    reader.ProcessAllColumns();
    reader.Process();

    // The first Process ran without filters. These narrow the data by frame, time and the Draws
    // column for the second.
    reader.IncludeOnlyFrames(1, 2);
    reader.IncludeOnlyTime(0.0, 1.0);
    reader.IncludeFramesWithBoundaries(u"Draws", 1.0, 100.0);
    reader.Process();
    reader.GetStandardDeviation(u"Draws");
    reader.WriteSummaryFile();
    return 0;
}
