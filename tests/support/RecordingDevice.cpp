/*
 * Turns the engine's calls on a graphics device into lines of text in `calls`, which a test drives
 * with `DrawScene` or `RunFrame` and then collects with `Take`. Depth, blending and light calls
 * and `Present` are recorded and passed on to the base class. Camera, mask, viewport, `Clear` and
 * `Flush` calls end here, with the cameras and the entered masks kept in lists of their own.
 */
#include "support/RecordingDevice.h"

#include <lumora/scene/nodes/Light.h>

#include <algorithm>

namespace lumora::test {

using namespace zandel;

std::string NameOf(const Node& node)
{
    // The copy is made while the temporary Utf8String still lives, so the result does not depend
    // on it.
    return std::string(Utf8String(node.Name.GetValue()).GetView());
}

RecordingDevice::RecordingDevice()
{
    ResetSize({Width, Height});
    SetViewport(0, 0, Width, Height);
}

void RecordingDevice::DrawScene(Node& root)
{
    BeginScene();
    DrawSetup(&root);
    EndScene(false);
}

void RecordingDevice::RunFrame(Node& root, float elapsed)
{
    root.Update(*this, elapsed);
    DrawScene(root);
    Present();
}

Calls RecordingDevice::Take(std::initializer_list<std::string_view> names)
{
    // Empties the record whatever the filter, so calls that it drops are gone for the next `Take`
    // too.
    Calls taken = std::exchange(calls, {});
    if (names.size() != 0) {
        std::erase_if(taken, [&](std::string_view call) {
            // Compares whole names, up to the first space: "Draw" keeps "Draw back" but not
            // "DrawSetup back". A call without arguments has no space and is compared entire.
            return std::find(names.begin(), names.end(), call.substr(0, call.find(' '))) == names.end();
        });
    }
    return taken;
}

void RecordingDevice::Clear()
{
    Record("Clear");
}

void RecordingDevice::ApplyViewport(const RectangleT<int>& viewport)
{
    // Writes edges, not a size: a rectangle from (0, 0) to (800, 480) gives "ApplyViewport 0 0 800
    // 480".
    std::string call = "ApplyViewport";
    for (const int edge : {viewport.left, viewport.top, viewport.right, viewport.bottom})
        call.append(" ").append(std::to_string(edge));
    Record(call);
}

void RecordingDevice::EnableBatching(bool enable)
{
    Record("EnableBatching", enable);
    m_batchingEnabled = enable;
}

void RecordingDevice::Present()
{
    // Recorded before it is passed on, so anything that the base class records in turn comes after
    // it.
    Record("Present");
    GraphicsDevice::Present();
}

void RecordingDevice::SetDepthTestEnabled(bool enabled)
{
    Record("SetDepthTestEnabled", enabled);
    GraphicsDevice::SetDepthTestEnabled(enabled);
}

void RecordingDevice::SetDepthWriteEnabled(bool enabled)
{
    Record("SetDepthWriteEnabled", enabled);
    GraphicsDevice::SetDepthWriteEnabled(enabled);
}

void RecordingDevice::SetBlendingEnabled(bool enabled)
{
    Record("SetBlendingEnabled", enabled);
    GraphicsDevice::SetBlendingEnabled(enabled);
}

void RecordingDevice::PushAmbientLight(const Ref<AmbientLight>& light)
{
    Record("PushAmbientLight " + NameOf(*light));
    GraphicsDevice::PushAmbientLight(light);
}

void RecordingDevice::PopAmbientLight()
{
    Record("PopAmbientLight");
    GraphicsDevice::PopAmbientLight();
}

void RecordingDevice::PushDirLight(const Ref<ParallelLight>& light)
{
    Record("PushDirLight " + NameOf(*light));
    GraphicsDevice::PushDirLight(light);
}

void RecordingDevice::PopDirLight()
{
    Record("PopDirLight");
    GraphicsDevice::PopDirLight();
}

void RecordingDevice::DrawMask(Mask* mask, DrawParams& params, MaskDrawType::Enum type)
{
    Record((type == MaskDrawType::Enter ? "Enter " : "Leave ") + maskNames[mask]);
    // Leaving adds nothing, so the entries follow the order of the "Enter" calls. `Take` does not
    // clear them.
    if (type == MaskDrawType::Enter)
        enteredMasks.push_back(params);
}

void RecordingDevice::PushCamera(Camera* camera)
{
    // The camera is dereferenced for its name, so it must not be null.
    Record("PushCamera " + NameOf(*camera));
    cameras.emplace_back(camera);
}

void RecordingDevice::PopCamera()
{
    Record("PopCamera");
    // Needs a camera on the stack, since `pop_back` on an empty vector is undefined.
    cameras.pop_back();
}

void RecordingDevice::PushCameraDepth(bool twoDimension)
{
    Record("PushCameraDepth", twoDimension);
}

void RecordingDevice::PopCameraDepth(bool twoDimension)
{
    Record("PopCameraDepth", twoDimension);
}

void RecordingDevice::SetCameraDepth(bool twoDimension)
{
    Record("SetCameraDepth", twoDimension);
}

void RecordingDevice::Flush()
{
    Record("Flush");
}

} // namespace lumora::test
