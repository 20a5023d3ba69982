#include "Output.h"

#include <lumora/render/textures/Texture.h>

#include <dlfcn.h>
#include <png.h>

#include <charconv>
#include <cstring>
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
    name.erase(0, name.rfind('/') + 1);
    if (!name.starts_with("lib") || !name.ends_with(".so"))
        return "";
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
    if (const Node* parent = node.GetParent())
        path = GetPath(*parent) + '/';
    AppendText(path, node.Name);
    return path;
}

bool Finish(std::FILE* stream)
{
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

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

bool PrintHits(const List<SelectionPoint>& hits, std::FILE* stream)
{
    for (const SelectionPoint& hit : hits) {
        std::string line = GetPath(*hit.node);
        for (const float number : {hit.point.x, hit.point.y})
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

    const size_t count = static_cast<size_t>(size.width) * size.height;
    std::vector<unsigned char> bytes(count * RgbaSize);
    if (!texture->CopyOutBuffer(bytes.data(), size.width * RgbaSize, texture->IsFlipped()))
        return {};

    for (size_t i = 0; i < count; ++i)
        std::memmove(&bytes[i * RgbSize], &bytes[i * RgbaSize], RgbSize);
    bytes.resize(count * RgbSize);
    return {std::move(bytes), size.width, size.height};
}

bool WritePng(const Picture& picture, const char* path)
{
    std::FILE* file = picture.rgb.empty() ? nullptr : std::fopen(path, "wb");
    if (!file)
        return false;

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_stdio(&image, file, false, picture.rgb.data(), 0, nullptr);
    return std::fclose(file) == 0 && written;
}

} // namespace player
