// The keys that are the phone's back key in a window, and what a window event
// means to a host: a held key must not go back twice, a minimised window is away.
#include "host/common/WindowEvents.h"

#include <gtest/gtest.h>

TEST(WindowEvents, OnlyAFreshPressOfABackKeyIsTheBackKey) {
    struct Case {
        Uint32 type;
        SDL_Keycode key;
        Uint8 repeat;
        bool back;
    };
    const Case cases[] = {
        {SDL_KEYDOWN, SDLK_ESCAPE, 0, true},   {SDL_KEYDOWN, SDLK_BACKSPACE, 0, true},
        {SDL_KEYDOWN, SDLK_AC_BACK, 0, true},  {SDL_KEYDOWN, SDLK_ESCAPE, 1, false},
        {SDL_KEYUP, SDLK_ESCAPE, 0, false},    {SDL_KEYDOWN, SDLK_RETURN, 0, false},
    };
    for (const Case& c : cases) {
        SDL_KeyboardEvent event{};
        event.type = c.type;
        event.repeat = c.repeat;
        event.keysym.sym = c.key;
        EXPECT_EQ(WindowEvents::isBackKey(event), c.back) << SDL_GetKeyName(c.key) << " repeat " << int(c.repeat);
    }
}

TEST(WindowEvents, MinimisedIsHiddenAndRestoredIsShown) {
    using Change = WindowEvents::Change;
    const std::pair<Uint8, Change> cases[] = {
        {SDL_WINDOWEVENT_HIDDEN, Change::Hidden},      {SDL_WINDOWEVENT_MINIMIZED, Change::Hidden},
        {SDL_WINDOWEVENT_SHOWN, Change::Shown},        {SDL_WINDOWEVENT_RESTORED, Change::Shown},
        {SDL_WINDOWEVENT_SIZE_CHANGED, Change::Resized}, {SDL_WINDOWEVENT_FOCUS_LOST, Change::None},
    };
    for (const auto& c : cases) {
        SDL_WindowEvent event{};
        event.type = SDL_WINDOWEVENT;
        event.event = c.first;
        EXPECT_EQ(WindowEvents::changeOf(event), c.second) << int(c.first);
    }
}
