// The tumbleplum page's program: the game in a browser (see WebHost).
#include "host/web/WebHost.h"

int main() { return WebHost::run(); }
