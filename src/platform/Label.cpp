#include "platform/Label.h"

// Plain data: the window renderer draws it, the game writes its text.
