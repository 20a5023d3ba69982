// Stands in for libFuzzer: runs a target on the files, and the folders of files, that the command line names.

#include "fuzz/support/Target.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_regular_file(argv[i]))
            files.emplace_back(argv[i]);
        else
            files.insert(files.end(), fs::directory_iterator(argv[i]), fs::directory_iterator());
    }

    for (const fs::path& file : files) {
        std::fprintf(stderr, "%s\n", file.c_str());
        const std::string text = lumora::test::ReadFile(file);
        // Without a string's terminator, so that a read past the end shows.
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return files.empty() ? EXIT_FAILURE : EXIT_SUCCESS;
}
