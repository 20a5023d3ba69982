// A content file in the hands of a host: it is drawn, its texts are laid out and its links are followed.

#include "fuzz/support/Stage.h"
#include "fuzz/support/Target.h"

using namespace lumora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Stage stage(Stage::Hosted);

    stage.Exercise(AsText(data, size));
    return 0;
}
