#pragma once

#include <optional>
#include <string>
#include <utility>

namespace player {

struct Options {
    bool help = false;
    bool tool = false;
    bool dump = false;
    bool window = false;
    unsigned int frames = 1;
    /// Whether `frames` was given: in a window, the content plays until the window is closed unless it was.
    bool hasFrames = false;
    float step = 1.0f / 30.0f;
    int width = 800;
    int height = 480;
    std::optional<std::string> file;
    std::optional<std::string> save;
    std::optional<std::string> png;
    std::optional<std::string> hitAreas;
    /// A point of the surface, in pixels from its top left corner.
    std::optional<std::pair<float, float>> touch;
};

extern const char Usage[];
/// What `--help` prints below the usage.
extern const char Help[];

/// Answers what is wrong with the arguments; empty when nothing is.
std::string ParseOptions(int argc, char** argv, Options& options);

} // namespace player
