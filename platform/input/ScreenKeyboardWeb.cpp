// The screen keyboard in a browser. A phone brings up its keyboard only for a focused text
// field of the page, so the page keeps one standing in for the game's field while it is being
// edited (web/loader.js); what is typed into it comes here and goes on as SDL's text events,
// which the live input reads as it reads a desktop keyboard's. Desktop browsers take the same
// way, so the game's field edits the same in every browser.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/input/ScreenKeyboard.h"

namespace {

EM_JS(void, bb_screen_keyboard_show, (int on), {
    if (Module['screenKeyboard']) Module['screenKeyboard'](!!on);
});

}  // namespace

namespace platform {

bool ScreenKeyboard::present() {
    return true;
}

void ScreenKeyboard::show(bool on) {
    bb_screen_keyboard_show(on ? 1 : 0);
}

}  // namespace platform

// Text typed into the page's stand-in field, as UTF-8: one text event per piece that fits one.
extern "C" EMSCRIPTEN_KEEPALIVE void bb_screen_keyboard_text(const char* text) {
    if (!text) return;
    const std::size_t n = std::strlen(text);
    std::size_t at = 0;
    while (at < n) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Whole characters only: a piece ends before a byte that continues a character.
        std::size_t take = std::min(n - at, sizeof e.text.text - 1);
        while (take > 0 && at + take < n && (static_cast<unsigned char>(text[at + take]) & 0xc0) == 0x80) --take;
        if (take == 0) break;
        std::memcpy(e.text.text, text + at, take);
        e.text.text[take] = '\0';
        SDL_PushEvent(&e);
        at += take;
    }
}
