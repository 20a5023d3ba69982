/*
 * Turns the command line into an Options. ParseOptions walks the arguments once: a word without a
 * leading dash is the file, a flag is handled by SetFlag, and whatever that does not know goes to
 * SetValue along with the next argument. Values are checked as they are read, but clashes between
 * options only after the walk, so the order of the options does not matter. The first error ends
 * the work and is answered as text, with Options perhaps partly filled in by then.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace player {

const char Usage[] =
    "usage: zandel-play [--tool] [--window] [--frames N] [--step SECONDS] [--size WxH] [--dump] [--touch X,Y]\n"
    "                   [--save OUT] [--png OUT] [--hit-areas OUT] FILE\n";

const char Help[] = R"(
Loads the timeline in FILE, applies its layout file if it has one, and plays it.

  --tool          run as an authoring tool: on the null device, with links left as they are
  --window        play in an X11 window, in real time, until the window is closed or N frames have run
  --frames N      run N frames (default 1); 0 only loads
  --step SECONDS  the time that passes in each frame (default 1/30)
  --size WxH      the size of the surface in pixels (default 800x480)
  --dump          after the last frame, print a line for each node, depth first, with tabs between:
                  its path, its class, its world x, y and z, its opacity, and 1 if it is drawn or else 0
  --touch X,Y     after the last frame, print a line for each node drawn at the point X,Y of the surface (in
                  pixels), front-most first: its path, the point in its own x and y, and the left, top, right and
                  bottom of the rectangle of the surface that holds its hit area (all 0 for a kind it does not know)
  --save OUT      after the last frame, save the timeline with its libraries
  --png OUT       write the last frame as a PNG image; not with --tool
  --hit-areas OUT write the last frame as a PNG image with each area in which a touch names a node, front-most,
                  tinted in a colour of the node's own, and print a line for each such node: its path and its
                  colour; not with --tool
  --help          print this

Fonts (/system/fonts) and linked files (/data/designer/chunk) are looked for below the folder ZANDEL_DEVICE_ROOT.
Without --tool that defaults to the player's own, unless FILE embeds its fonts: the build's )" BUILD_DEVICE_ROOT R"(,
or )" INSTALLED_DEVICE_ROOT R"( below the folder that the package is installed in.

Exit status: 0 on success, 1 when FILE does not load or an output cannot be written, 2 for bad arguments.
)";

namespace {

// The largest width or height that is accepted, itself included.
constexpr int MaxSide = 16384;

template <class Number>
bool ParseNumber(std::string_view text, Number& number)
{
    // from_chars stops at the first character that does not fit, so the text is good only if the
    // number ends where the text does: 12 passes and 12x does not. Leading spaces and plus signs
    // are refused too, and so is a minus for an unsigned number.
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, number);
    return result.ec == std::errc() && result.ptr == end;
}

bool ParseSide(std::string_view text, int& side)
{
    return ParseNumber(text, side) && side > 0 && side <= MaxSide;
}

bool ParseSize(std::string_view text, Options& options)
{
    // Splits at the first x: 800x480 gives 800 and 480, while 800x480x2 leaves 480x2 for the
    // height, which ParseNumber refuses.
    const size_t x = text.find('x');
    return x != text.npos && ParseSide(text.substr(0, x), options.width) &&
           ParseSide(text.substr(x + 1), options.height);
}

bool ParsePoint(std::string_view text, Options& options)
{
    const size_t comma = text.find(',');
    std::pair<float, float> point;
    // from_chars reads inf and nan as numbers, hence the finite checks. The touch is set only when
    // both halves are good.
    if (comma == text.npos || !ParseNumber(text.substr(0, comma), point.first) ||
        !ParseNumber(text.substr(comma + 1), point.second) || !std::isfinite(point.first) ||
        !std::isfinite(point.second))
        return false;
    options.touch = point;
    return true;
}

bool SetFlag(std::string_view name, Options& options)
{
    // False says only that the name is no flag, which sends ParseOptions on to SetValue; it is not
    // an error yet.
    if (name == "--help")
        options.help = true;
    else if (name == "--tool")
        options.tool = true;
    else if (name == "--dump")
        options.dump = true;
    else if (name == "--window")
        options.window = true;
    else
        return false;
    return true;
}

/// Answers what is wrong. `value` is null at the end of the arguments.
std::string SetValue(const std::string& name, const char* value, Options& options)
{
    // With a null value each branch below stops before it parses the value or makes a string of
    // it, as neither can be done with null.
    bool valid = value != nullptr;
    if (name == "--frames")
        valid = options.hasFrames = valid && ParseNumber(value, options.frames);
    else if (name == "--step")
        valid = valid && ParseNumber(value, options.step) && std::isfinite(options.step) && options.step >= 0.0f;
    else if (name == "--size")
        valid = valid && ParseSize(value, options);
    else if (name == "--touch")
        valid = valid && ParsePoint(value, options);
    else if (name == "--save")
        options.save = valid ? value : "";
    else if (name == "--png")
        options.png = valid ? value : "";
    else if (name == "--hit-areas")
        options.hitAreas = valid ? value : "";
    else
        return "unknown option " + name;

    if (valid)
        return {};
    return value ? "bad value for " + name + ": " + value : name + " needs a value";
}

} // namespace

std::string ParseOptions(int argc, char** argv, Options& options)
{
    // --help ends the walk: what follows it is not read, but an error before it is still answered.
    for (int i = 1; i < argc && !options.help; ++i) {
        const std::string argument = argv[i];
        if (!argument.starts_with('-')) {
            if (options.file)
                return "more than one FILE";
            options.file = argument;
        } else if (!SetFlag(argument, options)) {
            // The increment uses up the value, even one with a leading dash. After the last
            // argument it reads argv[argc], which is null by the language's rules; SetValue
            // answers an error for that, so the walk does not run past the end.
            if (std::string error = SetValue(argument, argv[++i], options); !error.empty())
                return error;
        }
    }

    // Comes before the checks below, so that --help needs no FILE.
    if (options.help)
        return {};
    if (options.tool && options.png)
        return "--png cannot go with --tool, which draws nothing";
    if (options.tool && options.hitAreas)
        return "--hit-areas cannot go with --tool, which draws nothing";
    if (options.tool && options.window)
        return "--window cannot go with --tool, which draws nothing";
    return options.file ? "" : "no FILE";
}

} // namespace player
