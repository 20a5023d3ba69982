// zandel-play: a small host that loads a timeline, plays it and reports on it. Read it from `Run` upwards.

#include "Frame.h"
#include "HugePageHeap.h"
#include "Options.h"
#include "Output.h"
#include "Window.h"

#include <lumora/foundation/diagnostics/Debug.h>
#include <lumora/foundation/io/DevicePath.h>
#include <lumora/foundation/io/Path.h>
#include <lumora/foundation/strings/Character.h>
#include <lumora/render/device/Graphics.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/content/Layout.h>
#include <lumora/text/node/TextLayoutWorker.h>
#include <lumora/zandel.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

using namespace lumora;
using namespace lumora::zandel;

namespace fs = std::filesystem;

namespace player {
namespace {

enum ExitStatus { Success = 0, Failure = 1, BadArguments = 2 };

/// What went wrong; empty when nothing did.
using Error = std::string;

/// Holds the engine's traces back until the run is over, so that a run that fails says so in one line.
class TraceLog {
public:
    TraceLog() { Debug::OnTrace.Subscribe(this, &TraceLog::Add); }
    ~TraceLog() { Debug::OnTrace.Unsubscribe(this, &TraceLog::Add); }

    const std::string& GetText() const { return m_text; }

private:
    /// A fault that is traced in every frame is not to fill the memory.
    static constexpr size_t MaxLength = 64 * 1024;

    void Add(TraceLevel::Enum, const char* text)
    {
        if (m_text.size() >= MaxLength)
            return;
        m_text.append("zandel-play: ").append(text);
        if (!m_text.ends_with('\n'))
            m_text += '\n';
    }

    std::string m_text;
};

Error CannotWrite(const std::string& what)
{
    return "cannot write " + what + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
}

Error CannotLoad(const std::string& path)
{
    std::error_code error;
    const bool isFile = fs::is_regular_file(ResolveDevicePath(Utf8String(path.c_str())).GetView(), error);
    const char* reason = isFile ? "it holds no timeline, or is damaged, unreadable or too new" : "it is not a file";
    return "cannot load " + path + ": " + (error ? error.message() : reason);
}

/// Respells a path in this machine's own "/data", which the engine would look for below the device root.
void KeepOutOfDeviceRoot(std::optional<std::string>& path)
{
    std::error_code error;
    const std::string absolute = path ? fs::absolute(*path, error).native() : "";
    if (ResolveDevicePath(Utf8String(absolute.c_str())).GetView() != absolute)
        path = "/." + absolute;
}

bool EmbedsFonts(const std::string& path)
{
    const Ref reader = MakeRef<Deserializer>();
    return reader->Load(String::FromUtf8(path)) && reader->PushNode("FontTTFLibrary"_id) && reader->GetNodeCount() > 0;
}

/// The device root with fonts that comes with the player: the one that the build lays out beside its programs' folder,
/// or the one that the package installs. Empty when there is neither.
fs::path FindOwnDeviceRoot()
{
    std::error_code error;
    const fs::path prefix = fs::read_symlink("/proc/self/exe", error).parent_path().parent_path();
    for (const char* root : {BUILD_DEVICE_ROOT, INSTALLED_DEVICE_ROOT}) {
        if (fs::is_directory(prefix / root, error))
            return prefix / root;
    }
    return {};
}

/// Unless the user names a device root, takes the player's own.
/// Not for content that brings its own fonts: a device's font list answers for every face, and would replace them.
void UseOwnDeviceRoot(Options& options)
{
    const fs::path root = FindOwnDeviceRoot();
    if (std::getenv(DeviceRootVariable) || root.empty() || EmbedsFonts(*options.file))
        return;

    setenv(DeviceRootVariable, root.c_str(), true);
    KeepOutOfDeviceRoot(options.file);
    KeepOutOfDeviceRoot(options.save);
}

/// `shown` is what a window showed last, or null to read the off-screen surface.
Error WriteOutputs(const Options& options, GraphicsDevice& device, Timeline& root, const Picture* shown)
{
    if (errno = 0; options.dump && !DumpTree(root, stdout))
        return CannotWrite("to standard output");
    if (errno = 0;
        options.touch && !PrintHits(HitTest(device, root, {options.touch->first, options.touch->second}), stdout))
        return CannotWrite("to standard output");
    if (errno = 0;
        options.png && !(shown ? WritePng(*shown, options.png->c_str()) : WritePng(device, options.png->c_str())))
        return CannotWrite(*options.png);
    if (errno = 0; options.hitAreas) {
        Picture picture = shown ? *shown : ReadPicture(device);
        PaintHitAreas(picture, MapHits(device, root), stdout);
        if (!WritePng(picture, options.hitAreas->c_str()))
            return CannotWrite(*options.hitAreas);
    }
    if (errno = 0; options.save && !SaveTimeline(String::FromUtf8(*options.save), &root))
        return CannotWrite(*options.save);
    return {};
}

bool IsLowerCase(const String& text)
{
    for (int index = 0; index < text.GetLength();) {
        const int c = text.DecodeChar(index);
        if (LowerCase(c) != c)
            return false;
    }
    return true;
}

/// The timeline path under which the engine finds the layout on disk at once: the layout has the timeline's name, or
/// that name in lower case. Without an application package to look in, a layout that is not on disk is an error.
std::optional<String> FindLayoutOnDisk(const String& timelinePath)
{
    const String layout = GetLayoutPath(timelinePath);
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(ResolveDevicePath(GetFilePath(layout)).GetView(), error)) {
        const String name = String::FromUtf8(entry.path().filename().native());
        if (name == GetFileName(layout) || (IsLowerCase(name) && EqualsIgnoreCase(name, GetFileName(layout))))
            return GetFilePath(timelinePath) + GetFileNameLessExtension(name) + GetFileExtension(timelinePath);
    }
    return std::nullopt;
}

Ref<Timeline> Load(const std::string& file)
{
    constexpr bool Prepare = true, ApplyLayout = false;
    const String path = RelativeToAbsolute(ConvertNativeFilePath(String::FromUtf8(file)));
    HugePageHeap heap;
    const Ref<Timeline> timeline = LoadTimeline(path, {}, Prepare, ApplyLayout);
    if (const std::optional<String> layoutPath = timeline ? FindLayoutOnDisk(path) : std::nullopt)
        LoadLayout({}, *layoutPath, timeline.Get());
    return timeline;
}

/// Runs frames in real time, at most at the display's rate, while the window is open and frames are left. With `--png`,
/// answers the last frame as it was drawn: once a window shows its buffer, EGL leaves what that buffer holds undefined.
Picture PlayInWindow(const Options& options, Window& window, GraphicsDevice& device, Timeline& root)
{
    Picture shown;
    const std::function<void()> keepPicture = [&] { shown = ReadPicture(device); };
    using Clock = std::chrono::steady_clock;
    constexpr auto FramePeriod = std::chrono::microseconds(1000000 / 60);
    Clock::time_point last = Clock::now();
    for (unsigned int frame = 0; window.HandleEvents() && (!options.hasFrames || frame < options.frames); ++frame) {
        const Clock::time_point now = Clock::now();
        RunFrame(device, root, std::chrono::duration<float>(now - last).count(),
                 options.png ? keepPicture : std::function<void()>());
        last = now;
        std::this_thread::sleep_until(now + FramePeriod);
    }
    return shown;
}

Error Play(const Options& options)
{
    Window window;
    if (options.window && !window.Open(options.width, options.height, "zandel-play"))
        return "cannot open a window: no X display";
    const ScopedPointer<GraphicsDevice> device(Graphics::Initialize(false) ? Graphics::CreateDevice() : nullptr);
    if (!device ||
        !device->Initialize(window.GetNativeWindow(), DeviceFormat::Rgba8888, {options.width, options.height}, 0, {}))
        return options.window ? "cannot start a graphics back-end that draws into a window"
                              : "cannot start the graphics back-end (--tool needs none)";
    device->SetViewport(0, 0, options.width, options.height);
    device->SetClearColor(Color::Black);
    device->Clear();

    const Ref<Timeline> root = Load(*options.file);
    if (!root)
        return CannotLoad(*options.file);

    // What the load asked for is laid out before anything moves: the same picture and saved fonts on every run.
    TextLayoutWorker::Instance().WaitForPendingLayouts();
    if (options.window) {
        const Picture shown = PlayInWindow(options, window, *device, *root);
        return WriteOutputs(options, *device, *root, &shown);
    }
    for (unsigned int frame = 0; frame < options.frames; ++frame)
        RunFrame(*device, *root, options.step);
    return WriteOutputs(options, *device, *root, nullptr);
}

ExitStatus Run(Options options)
{
    TraceLog traces;
    if (!options.tool)
        UseOwnDeviceRoot(options);

    Host host;
    Initialize(options.tool ? nullptr : &host);
    // The scene and the device are gone before the engine stops.
    const Error error = Play(options);
    Shutdown();

    if (!error.empty()) {
        std::fprintf(stderr, "zandel-play: %s\n", error.c_str());
        return Failure;
    }
    std::fputs(traces.GetText().c_str(), stderr);
    return Success;
}

} // namespace
} // namespace player

int main(int argc, char** argv)
{
    using namespace player;

    Options options;
    if (const Error error = ParseOptions(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "zandel-play: %s\n%s", error.c_str(), Usage);
        return BadArguments;
    }
    if (options.help) {
        std::printf("%s%s", Usage, Help);
        return Success;
    }
    return Run(options);
}
