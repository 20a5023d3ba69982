#pragma once

#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/scene/nodes/Camera.h>

#include <map>
#include <string>
#include <vector>

namespace lumora::test {

using Calls = std::vector<std::string>;

/// A device that writes down, in order, what the engine asks of a back-end, and that has what the null device lacks:
/// a camera stack, view and projection matrices, a size and batching.
///
///     device.DrawScene(*root);
///     EXPECT_EQ(device.Take({"Draw", "Flush"}), (Calls{"Draw back", "Flush", "Draw front"}));
///
/// A call is its name and, after a space each, its arguments. Nodes and effects of a test add their own with `Record`.
class RecordingDevice : public zandel::GraphicsDevice {
public:
    static constexpr int Width = 800;
    static constexpr int Height = 480;

    /// Starts with that size and a viewport that covers it.
    RecordingDevice();

    /// `BeginScene`, `DrawSetup` and `EndScene`.
    void DrawScene(zandel::Node& root);
    /// The two-argument `Update`, `DrawScene` and `Present`.
    void RunFrame(zandel::Node& root, float elapsed = 0.0f);

    void Record(std::string call) { calls.push_back(std::move(call)); }
    /// Forgets all calls and answers those with one of the given names, or all of them for no names.
    Calls Take(std::initializer_list<std::string_view> names = {});

    void Clear() override;
    void ApplyViewport(const RectangleT<int>& viewport) override;
    const Matrix4& GetProjectionMatrix() override { return projection; }
    const Matrix4& GetViewMatrix() override { return view; }
    zandel::Camera* GetActiveCamera() override { return cameras.empty() ? nullptr : cameras.back().Get(); }
    void EnableBatching(bool enable) override;
    void Present() override;
    void SetDepthTestEnabled(bool enabled) override;
    void SetDepthWriteEnabled(bool enabled) override;
    void SetBlendingEnabled(bool enabled) override;
    void PushAmbientLight(const Ref<zandel::AmbientLight>& light) override;
    void PopAmbientLight() override;
    void PushDirLight(const Ref<zandel::ParallelLight>& light) override;
    void PopDirLight() override;
    /// Recorded as "Enter" or "Leave" with the mask's name in `maskNames`.
    void DrawMask(zandel::Mask* mask, zandel::DrawParams& params, zandel::MaskDrawType::Enum type) override;
    void PushCamera(zandel::Camera* camera) override;
    void PopCamera() override;
    void PushCameraDepth(bool twoDimension) override;
    void PopCameraDepth(bool twoDimension) override;
    void SetCameraDepth(bool twoDimension) override;
    void Flush() override;

    Calls calls;
    Matrix4 view;
    Matrix4 projection;
    std::vector<Ref<zandel::Camera>> cameras;
    std::map<const zandel::Mask*, std::string> maskNames;
    /// The parameters of each mask that was entered.
    std::vector<zandel::DrawParams> enteredMasks;

private:
    void Record(const char* name, bool flag) { Record(name + std::string(flag ? " 1" : " 0")); }
};

/// A node's name in UTF-8.
std::string NameOf(const zandel::Node& node);

} // namespace lumora::test
