#include "platform/Image.h"

// Plain data: the window renderer draws it, the game writes its sprite, tint and fill.
