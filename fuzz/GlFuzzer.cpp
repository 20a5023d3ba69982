// A content file drawn by the GL back-end, as a phone draws it: two frames, then all is cleared.

#include "fuzz/support/Stage.h"
#include "fuzz/support/Target.h"

using namespace lumora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Stage stage(Stage::Gl);

    stage.Draw(AsText(data, size));
    return 0;
}
