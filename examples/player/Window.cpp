/*
 * Opens an X11 window of fixed size on a connection of its own and watches for its closing. Open
 * fills the State, GetNativeWindow hands out the window's ID as a pointer, and HandleEvents is
 * polled until it answers false, which it then keeps doing. Until a display has been opened,
 * m_state is null and the other methods cope with that.
 */
#include "Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace player {

struct Window::State {
    Display* display = nullptr;
    ::Window window = 0;
    Atom deleteWindow = 0;
    bool open = false;
};

Window::~Window()
{
    if (!m_state)
        return;
    // Destroying the window needs the connection, and both are read from m_state, so it goes last.
    if (m_state->window)
        XDestroyWindow(m_state->display, m_state->window);
    XCloseDisplay(m_state->display);
    delete m_state;
}

bool Window::Open(int width, int height, const char* title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;

    m_state = new State{display};
    const int screen = DefaultScreen(display);
    m_state->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                          BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, m_state->window, title);
    // The window keeps its size, which is the surface's.
    XSizeHints hints = {};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, m_state->window, &hints);

    // Closing it is an event of ours, not the end of the connection.
    m_state->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, m_state->window, &m_state->deleteWindow, 1);
    XSelectInput(display, m_state->window, StructureNotifyMask);
    XMapWindow(display, m_state->window);
    // Returns once the server has handled the requests above, so the window exists before its ID
    // is handed out.
    XSync(display, False);
    m_state->open = true;
    return true;
}

void* Window::GetNativeWindow() const
{
    return m_state ? reinterpret_cast<void*>(static_cast<uintptr_t>(m_state->window)) : nullptr;
}

bool Window::HandleEvents()
{
    // XPending keeps XNextEvent from blocking on an empty queue.
    while (m_state && m_state->open && XPending(m_state->display) > 0) {
        XEvent event;
        XNextEvent(m_state->display, &event);
        // A request to close arrives as a ClientMessage with the atom in its first value; the
        // window itself stays until the destructor.
        const bool isClosed =
            event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == m_state->deleteWindow;
        if (isClosed || event.type == DestroyNotify)
            m_state->open = false;
    }
    return m_state && m_state->open;
}

} // namespace player
