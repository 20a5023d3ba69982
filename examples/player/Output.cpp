/*
 * Writes what a run produced, as lines of text about nodes and as PNG images of the surface.
 * DumpTree and PrintHits build each line whole, with tabs and line breaks in names escaped so that
 * the columns hold, and check for write errors once at the end. For images, ReadPicture fetches
 * the device's pixels as packed RGB bytes, PaintHitAreas can tint them in place, and WritePng
 * stores them. A failed read travels as an empty Picture, for which WritePng answers false.
 */
#include "Output.h"

#include <lumora/render/textures/Texture.h>

#include <dlfcn.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace lumora;
using namespace lumora::zandel;

namespace player {

std::string GetBackendName(const GraphicsDevice& device)
{
    // The first word of an object with virtual functions points into its class's table, in the library of the class.
    Dl_info info{};
    if (!dladdr(*reinterpret_cast<void* const*>(&device), &info) || !info.dli_fname)
        return "";
    std::string name = info.dli_fname;
    // Without a slash rfind gives npos, and npos + 1 is 0, so nothing is erased.
    name.erase(0, name.rfind('/') + 1);
    if (!name.starts_with("lib") || !name.ends_with(".so"))
        return "";
    // The 6 covers "lib" and ".so": libzandelGLES20.so has 18 characters and leaves the 12 of
    // zandelGLES20.
    return name.substr(3, name.size() - 6);
}

namespace {

void AppendText(std::string& line, const String& text)
{
    line += Utf8String(text.Replace(u"\t", u"\\t").Replace(u"\n", u"\\n").Replace(u"\r", u"\\r")).GetView();
}

/// With the fewest digits that read back as the same float, and 0 for -0.
void AppendNumber(std::string& line, float number)
{
    char digits[32];
    line.append(digits, std::to_chars(digits, std::end(digits), number == 0.0f ? 0.0f : number).ptr);
}

/// The names from the root down, between slashes.
std::string GetPath(const Node& node)
{
    std::string path;
    // The recursion ends at the node without a parent, so a path begins with the root's name and
    // no slash.
    if (const Node* parent = node.GetParent())
        path = GetPath(*parent) + '/';
    AppendText(path, node.Name);
    return path;
}

bool Finish(std::FILE* stream)
{
    // The flush brings out errors that the buffer still hides, and ferror remembers those of
    // earlier fwrite calls, whose results are not looked at.
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

// The path comes in as the parent's, slash included. It is a copy, so a node can add its name
// without changing what its siblings are given.
void DumpNode(const Node& node, std::string path, std::FILE* stream)
{
    AppendText(path, node.Name);

    std::string line = path + '\t';
    AppendText(line, node.GetClassName());
    const Vector3 position = node.GetWorldMatrix().GetTranslation();
    for (const float number : {position.x, position.y, position.z, node.GetOpacity()})
        AppendNumber(line += '\t', number);
    line += node.RenderEnabled() ? "\t1\n" : "\t0\n";
    std::fwrite(line.data(), 1, line.size(), stream);

    for (const Node* child : node.GetChildren())
        DumpNode(*child, path + '/', stream);
}

} // namespace

bool DumpTree(const Node& root, std::FILE* stream)
{
    DumpNode(root, "", stream);
    return Finish(stream);
}

bool PrintHits(const std::vector<Hit>& hits, std::FILE* stream)
{
    for (const Hit& hit : hits) {
        std::string line = GetPath(*hit.selection.node);
        for (const float number : {hit.selection.point.x, hit.selection.point.y})
            AppendNumber(line += '\t', number);
        for (const float number : {hit.area.left, hit.area.top, hit.area.right, hit.area.bottom})
            AppendNumber(line += '\t', number);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stream);
    }
    return Finish(stream);
}

Picture ReadPicture(GraphicsDevice& device)
{
    constexpr size_t RgbaSize = 4, RgbSize = 3;

    const SizeT<int> size = device.GetSize();
    Texture* result = nullptr;
    device.ReadPixels({0, 0, size.width, size.height}, &result, ReadPixelsMode::Default);
    const Ref<Texture> texture(result, false);
    if (!texture || texture->GetFormat() != TextureFormat::Rgba8888 || texture->Height.GetValue() != size.height)
        return {};

    // Widened before the multiplication, so that the product is not worked out in int.
    const size_t count = static_cast<size_t>(size.width) * size.height;
    std::vector<unsigned char> bytes(count * RgbaSize);
    if (!texture->CopyOutBuffer(bytes.data(), size.width * RgbaSize, texture->IsFlipped()))
        return {};

    // Drops the alpha bytes in place. Pixel 2 moves from bytes 8 to 10 down to 6 to 8: the ranges
    // overlap, hence memmove. The target is never ahead of the source, so going upwards overwrites
    // no pixel that is still to be read.
    for (size_t i = 0; i < count; ++i)
        std::memmove(&bytes[i * RgbSize], &bytes[i * RgbaSize], RgbSize);
    bytes.resize(count * RgbSize);
    return {std::move(bytes), size.width, size.height};
}

bool WritePng(const Picture& picture, const char* path)
{
    // An empty picture fails before fopen, which would cut a file that is already there to
    // nothing.
    std::FILE* file = picture.rgb.empty() ? nullptr : std::fopen(path, "wb");
    if (!file)
        return false;

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows follow each other without padding.
    const bool written = png_image_write_to_stdio(&image, file, false, picture.rgb.data(), 0, nullptr);
    // fclose stands first so that it runs even after a failed write; it also reports an error in
    // writing out the last of the buffer.
    return std::fclose(file) == 0 && written;
}

void PaintHitAreas(Picture& picture, const std::vector<const Node*>& map, std::FILE* legend)
{
    // The map has one entry for each pixel, row by row, and null where there is no node. If the
    // sizes differ, the picture stays as it is and nothing is printed.
    if (map.size() != picture.rgb.size() / 3)
        return;

    // Hues a golden angle apart, so that neighbours in the order of the map differ most.
    std::map<const Node*, std::array<unsigned char, 3>> colours;
    const auto colourOf = [&](const Node* node) {
        const auto [found, isNew] = colours.try_emplace(node);
        if (isNew) {
            // try_emplace has already added the node, so size() - 1 counts from 0. The hue lies
            // between 0 and 6: the first node gets 0, which becomes #ff0000, and the second about
            // 2.29, which becomes #00ff4a.
            const float hue = std::fmod(static_cast<float>(colours.size() - 1) * 0.381966f, 1.0f) * 6.0f;
            for (int channel = 0; channel < 3; ++channel) {
                const float distance = std::fabs(std::fmod(hue + 4.0f * static_cast<float>(channel), 6.0f) - 3.0f);
                found->second[channel] = static_cast<unsigned char>(255.0f * std::clamp(distance - 1.0f, 0.0f, 1.0f));
            }
            // Room for the hash sign, six digits and the closing null.
            char hex[8];
            std::snprintf(hex, sizeof(hex), "#%02x%02x%02x", found->second[0], found->second[1], found->second[2]);
            std::fprintf(legend, "%s\t%s\n", GetPath(*node).c_str(), hex);
        }
        return found->second;
    };

    const auto at = [&](int x, int y) {
        // Outside the picture counts as no node, so an area that reaches the border is outlined
        // there too.
        return x < 0 || y < 0 || x >= picture.width || y >= picture.height ? nullptr : map[y * picture.width + x];
    };
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Node* node = at(x, y);
            if (!node)
                continue;
            const bool edge =
                at(x - 1, y) != node || at(x + 1, y) != node || at(x, y - 1) != node || at(x, y + 1) != node;
            unsigned char* pixel = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
            const std::array<unsigned char, 3> colour = colourOf(node);
            // An edge takes the full colour and the inside the mean of both. The sum is an int, so
            // it does not wrap: 100 under 255 gives 177.
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] =
                    edge ? colour[channel] : static_cast<unsigned char>((pixel[channel] + colour[channel]) / 2);
        }
    }
}

} // namespace player
