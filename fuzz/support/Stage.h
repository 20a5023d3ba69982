#pragma once

#include "support/TempFolder.h"
#include "support/TestHost.h"

#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/zandel.h>

#include <string>

namespace lumora::fuzz {

/// A running engine and a device, on a phone of their own that has fonts and one timeline to link to.
/// The system log is silent while it lives.
class Stage {
public:
    /// With a host, the back-end that the engine loads draws and text is laid out on its thread; `Gl` also requires
    /// that the back-end be the GL one.
    enum Mode { Tool, Hosted, Gl };

    static constexpr int SurfaceSide = 32;
    static constexpr char LinkedFile[] = "linked.zdl";

    explicit Stage(Mode mode);
    ~Stage();

    const test::DeviceRoot& GetDeviceRoot() const { return m_root; }

    /// The reader works on a copy of exactly the file's size.
    Ref<zandel::Timeline> Load(std::string_view file);
    bool Reload(Ref<zandel::Timeline>& timeline, std::string_view file);
    /// The file of the timeline and the libraries; empty on failure.
    std::string Save(zandel::Timeline& timeline);

    /// A few frames, each followed by the pending snapshots and a hit test.
    void Play(zandel::Timeline& timeline);
    void RunFrame(zandel::Timeline& timeline, float seconds);

    /// Lets go of all that content has left behind. Drop the timelines first.
    void Clear();

    /// All that a host does with a file, up to `Clear`. Answers what it saved right after loading, if anything.
    std::string Exercise(std::string_view file);
    /// Loads the file, draws two frames of it and clears.
    void Draw(std::string_view file);
    /// Loads, saves and clears.
    std::string Resave(std::string_view file);

private:
    void StartDevice();
    void HitTest(zandel::Timeline& timeline);

    test::DeviceRoot m_root;
    test::TestHost m_host;
    ScopedPointer<zandel::GraphicsDevice> m_device;
    /// On GL, a device that lives as long as the stage, so that the display, and with it the driver, stay loaded while
    /// `Clear` starts the other one again: a driver unloaded takes with it what tells its allocations from leaks.
    ScopedPointer<zandel::GraphicsDevice> m_keeper;
};

} // namespace lumora::fuzz
