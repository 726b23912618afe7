#pragma once
// The program's own connection to the X server (Qt's xcb platform) and the atoms it names, for
// tests that read back what the X server and the window manager hold.

#include <QApplication>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace x11 {

// nullptr when not on the xcb platform.
inline xcb_connection_t* connexion()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline xcb_atom_t atome(const char* nom)
{
    xcb_connection_t* c = connexion();
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(nom)), nom), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

}  // namespace x11
