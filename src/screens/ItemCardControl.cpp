#include "screens/ItemCardControl.h"

// Holds data only; the card list drives it.
