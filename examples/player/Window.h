#pragma once

namespace player {

/// An X11 window that the back-end draws into, and the events that close it. EGL takes it as its native window, as a
/// phone's takes an `ANativeWindow*`.
class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    /// Shows a window of that size on the display that DISPLAY names. False when there is none.
    bool Open(int width, int height, const char* title);
    /// What a back-end's `GraphicsDevice::Initialize` is given.
    void* GetNativeWindow() const;
    /// Takes the events that wait. False once the window has been closed.
    bool HandleEvents();

private:
    struct State;
    State* m_state = nullptr;
};

} // namespace player
