// A content file in the hands of an authoring tool.

#include "fuzz/support/Records.h"
#include "fuzz/support/Stage.h"
#include "fuzz/support/Target.h"

using namespace lumora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Stage stage(Stage::Tool);

    std::string saved = stage.Exercise(AsText(data, size));
    // The current format cannot say that a texture is stored bottom-up, as the oldest are: those change once more.
    if (Content(AsText(data, size)).stamp < lumora::zandel::ContentStamp::TopDownTextures)
        saved = stage.Resave(saved);
    if (!saved.empty())
        Require(stage.Resave(saved) == saved, "saving what was loaded from a saved file gives the same bytes");
    return 0;
}
