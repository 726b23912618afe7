#pragma once
// An X client beside the program under test, with its own connection and thread, that does to
// the program's windows what a user's desktop does and reads back what the screen shows. A
// backdrop of a colour the program never paints lies under every window, and the cover that
// uncovers a window has the same colour; the program's windows have no background of their own,
// so wherever that colour shows inside one of them, the program has not painted it yet.
//
// Probes, one every period, in turn: uncover (a cover mapped over the middle of the window, then
// taken away) and enlarge (the window made wider and taller, then given its size back). Each
// change is numbered as it is sent, so that the program's side can tell which of its events
// came after it. Each probe times the interval from that moment to the first
// reading of the uncovered or added area without the colour (figures to print: under load the
// observer's own readings come late). A window newly shown is timed from the moment the program
// asked for it to the first reading of the whole window without it.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "tests/app/HorlogeEspion.h"

namespace attentes {

// Anything of this colour inside a window of the program is unpainted.
constexpr std::uint32_t Temoin = 0x21F70B;

struct Sonde {
    enum Genre { Decouvre, Agrandit, Apparait } genre;
    std::int64_t debutNs;
    std::int64_t finNs;  // -1: still unpainted when the observation ended
    // The number of the change (ObservateurX::changements() counts it from the moment it is
    // sent); 0 for a window newly shown, which the program asked for itself.
    std::int64_t changement = 0;
    // What ObservateurX::compteur said right after the change (the program's sleep slices).
    std::int64_t tranche = 0;
    double ms() const { return finNs < 0 ? -1 : (finNs - debutNs) / 1e6; }
};

class ObservateurX {
public:
    ObservateurX()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        ecran_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        fond_ = fenetreTemoin(0, 0, ecran_->width_in_pixels, ecran_->height_in_pixels);
        xcb_map_window(c_, fond_);
        const std::uint32_t dessous = XCB_STACK_MODE_BELOW;
        xcb_configure_window(c_, fond_, XCB_CONFIG_WINDOW_STACK_MODE, &dessous);
        synchronise();
        pret_ = true;
    }
    ~ObservateurX()
    {
        arrete();
        if (c_) xcb_disconnect(c_);
    }
    ObservateurX(const ObservateurX&) = delete;
    ObservateurX& operator=(const ObservateurX&) = delete;

    bool pret() const { return pret_; }
    // Read on the observer's thread right after each change; set before sonde().
    std::function<std::int64_t()> compteur;

    // Starts the probes of window w every periodeMs on the observer's thread.
    void sonde(xcb_window_t w, int periodeMs)
    {
        cible_ = w;
        periodeMs_ = periodeMs;
        enMarche_ = true;
        fil_ = std::thread([this] { tourne(); });
    }
    // Times window w, which the program asked to show at debutNs.
    void attendsApparition(xcb_window_t w, std::int64_t debutNs)
    {
        std::lock_guard<std::mutex> l(m_);
        apparitions_.push_back({w, debutNs});
    }
    // Asks the probes to end without waiting: the one under way is finished, and the program
    // must keep its event loop running for it until termine().
    void demandeArret()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            enMarche_ = false;
        }
        reveil_.notify_all();
    }
    bool termine() const { return termine_; }
    // Ends the probes (the one under way is finished); the results stay.
    void arrete()
    {
        if (!fil_.joinable()) return;
        {
            std::lock_guard<std::mutex> l(m_);
            enMarche_ = false;
        }
        reveil_.notify_all();
        fil_.join();
    }
    // Any thread: the changes sent to the X server so far (uncover, enlarge), numbered from 1.
    std::int64_t changements() const { return changements_; }
    std::vector<Sonde> sondes() const
    {
        std::lock_guard<std::mutex> l(m_);
        return sondes_;
    }

    // A click of the first button at (x, y) of the screen, as a mouse makes it (XTEST).
    void clique(int x, int y)
    {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, ecran_->root, std::int16_t(x), std::int16_t(y), 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        synchronise();
    }

private:
    struct Rect {
        int x, y, l, h;
    };
    struct Apparition {
        xcb_window_t w;
        std::int64_t debutNs;
    };

    xcb_window_t fenetreTemoin(int x, int y, int l, int h)
    {
        const xcb_window_t w = xcb_generate_id(c_);
        const std::uint32_t valeurs[] = {Temoin, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, ecran_->root, std::int16_t(x), std::int16_t(y), std::uint16_t(l),
                          std::uint16_t(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, ecran_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, valeurs);
        return w;
    }

    // The X server has carried out every request sent so far.
    void synchronise() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    std::optional<Rect> geometrie(xcb_window_t w)
    {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        if (!g) return std::nullopt;
        Rect r{0, 0, g->width, g->height};
        std::free(g);
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, ecran_->root, 0, 0), nullptr);
        if (!t) return std::nullopt;
        r.x = t->dst_x;
        r.y = t->dst_y;
        std::free(t);
        return r;
    }

    bool visible(xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
        const bool v = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return v;
    }

    // Whether the area (in the window's coordinates) shows the colour; nullopt when it cannot
    // be read (the window is not viewable, or the area is not inside it).
    std::optional<bool> montreTemoin(xcb_window_t w, Rect r)
    {
        if (r.l <= 0 || r.h <= 0) return false;
        xcb_get_image_reply_t* im = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, std::int16_t(r.x), std::int16_t(r.y), std::uint16_t(r.l),
                          std::uint16_t(r.h), ~0u),
            nullptr);
        if (!im) return std::nullopt;
        const int n = xcb_get_image_data_length(im) / 4;
        const auto* p = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(im));
        const bool trouve = im->depth == 24 && std::any_of(p, p + n, [](std::uint32_t v) { return (v & 0xFFFFFF) == Temoin; });
        std::free(im);
        return trouve;
    }

    // Reads the areas until none shows the colour; the time of that reading, -1 after 10 s.
    std::int64_t attendsPeint(xcb_window_t w, const std::vector<Rect>& zones)
    {
        const std::int64_t limite = maintenantNs() + 10'000'000'000;
        while (maintenantNs() < limite) {
            bool reste = false;
            for (const Rect& z : zones) {
                const std::optional<bool> t = montreTemoin(w, z);
                if (!t || *t) reste = true;
            }
            if (!reste) return maintenantNs();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    void note(Sonde s)
    {
        std::lock_guard<std::mutex> l(m_);
        sondes_.push_back(s);
    }

    void decouvre()
    {
        const std::optional<Rect> g = geometrie(cible_);
        if (!g) return;
        const Rect zone{g->l / 4, g->h / 3, g->l / 2, g->h / 3};
        const xcb_window_t cache = fenetreTemoin(g->x + zone.x, g->y + zone.y, zone.l, zone.h);
        xcb_map_window(c_, cache);
        synchronise();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Numbered before it is sent: the program may see its expose before the observer sees
        // the server's answer.
        const std::int64_t n = ++changements_;
        xcb_destroy_window(c_, cache);
        synchronise();
        const std::int64_t tranche = compteur ? compteur() : 0;
        const std::int64_t debut = maintenantNs();
        note({Sonde::Decouvre, debut, attendsPeint(cible_, {zone}), n, tranche});
    }

    void agrandit()
    {
        const std::optional<Rect> g = geometrie(cible_);
        if (!g) return;
        constexpr int Plus = 64;
        const std::uint32_t grand[] = {std::uint32_t(g->l + Plus), std::uint32_t(g->h + Plus)};
        const std::int64_t n = ++changements_;
        xcb_configure_window(c_, cible_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, grand);
        synchronise();
        const std::int64_t tranche = compteur ? compteur() : 0;
        const std::int64_t debut = maintenantNs();
        note({Sonde::Agrandit, debut,
              attendsPeint(cible_, {{g->l, 0, Plus, g->h + Plus}, {0, g->h, g->l + Plus, Plus}}), n, tranche});
        const std::uint32_t avant[] = {std::uint32_t(g->l), std::uint32_t(g->h)};
        xcb_configure_window(c_, cible_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, avant);
        synchronise();
    }

    void apparitions()
    {
        std::vector<Apparition> a;
        {
            std::lock_guard<std::mutex> l(m_);
            a.swap(apparitions_);
        }
        for (const Apparition& x : a) {
            const std::int64_t limite = maintenantNs() + 10'000'000'000;
            std::int64_t fin = -1;
            while (maintenantNs() < limite) {
                if (visible(x.w)) {
                    const std::optional<Rect> g = geometrie(x.w);
                    const std::optional<bool> t = g ? montreTemoin(x.w, {0, 0, g->l, g->h}) : std::nullopt;
                    if (t && !*t) {
                        fin = maintenantNs();
                        break;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            note({Sonde::Apparait, x.debutNs, fin});
        }
    }

    void tourne()
    {
        struct Fin {
            std::atomic<bool>& t;
            ~Fin() { t = true; }
        } fin{termine_};
        for (int n = 0;; ++n) {
            apparitions();
            if (n % 2 == 0)
                decouvre();
            else
                agrandit();
            std::unique_lock<std::mutex> l(m_);
            if (reveil_.wait_for(l, std::chrono::milliseconds(periodeMs_), [this] { return !enMarche_ || !apparitions_.empty(); }) &&
                !enMarche_)
                return;
        }
    }

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* ecran_ = nullptr;
    xcb_window_t fond_ = 0;
    bool pret_ = false;
    xcb_window_t cible_ = 0;
    int periodeMs_ = 250;
    std::thread fil_;
    mutable std::mutex m_;
    std::condition_variable reveil_;
    bool enMarche_ = false;
    std::vector<Apparition> apparitions_;
    std::vector<Sonde> sondes_;
    std::atomic<std::int64_t> changements_{0};
    std::atomic<bool> termine_{false};
};

}  // namespace attentes
