/*
 * Reduces SDL's window events to a few changes, then applies them to the frame loop or the resize
 * callback. changeOf() only classifies, while apply() also acts.
 */
#include "host/common/WindowEvents.h"

#include "host/common/HostLoop.h"

WindowEvents::Change WindowEvents::changeOf(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        return Change::Hidden;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        return Change::Shown;
    // SDL sends this for every size change, by the user or the program, and before any RESIZED
    // event, so handling both would report one resize twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return Change::Resized;
    default:
        return Change::None;
    }
}

WindowEvents::Change WindowEvents::apply(const SDL_WindowEvent& event, HostLoop& loop,
                                         const std::function<void()>& resized) {
    const Change change = changeOf(event);
    if (change == Change::Hidden) loop.setBackground(true);
    if (change == Change::Shown) loop.setBackground(false);
    // An empty callback is allowed; calling it unchecked would throw.
    if (change == Change::Resized && resized) resized();
    return change;
}

bool WindowEvents::isBackKey(const SDL_KeyboardEvent& event) {
    if (event.type != SDL_KEYDOWN || event.repeat) return false;
    const SDL_Keycode key = event.keysym.sym;
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}
